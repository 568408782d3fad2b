// The small text rules every screen shares: letter case of a to z only,
// blanks at the ends, and how an answer says yes or no.
#pragma once

#include <string>
#include <string_view>

namespace telidx::text {

// a-z to A-Z; every other byte, code page 437 letters included, unchanged.
char upperAscii(char c);
std::string upperAscii(std::string_view text);

// Without the blanks (code 32) at both ends.
std::string_view trimBlanks(std::string_view text);

// A single-key answer: "Y" or "y" (yes), "N" or "n" (no).
bool isYes(char key);
bool isNo(char key);
// A typed answer, decided by its first character; an empty one is neither.
bool answersYes(std::string_view answer);
bool answersNo(std::string_view answer);

}  // namespace telidx::text
