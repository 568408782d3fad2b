// What the file formats share: lines ended by CR LF, what a line typed at a
// prompt can hold, and the characters a saved file's name may hold so that
// the listings find it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace telidx::phonebook {

// The lines, each followed by CR LF.
std::string joinLines(std::span<const std::string_view> lines);

// The most characters a line input takes, in this program and in the
// classic one: no typed text, and no file line made of one, is longer.
inline constexpr std::size_t kLongestTypedLine = 255;

// False for a line holding control bytes (below 32, tab aside): no text typed
// at a prompt holds them.
bool isWrittenText(std::string_view line);

// True for a line that a prompt could have given: no control byte (tab
// aside) and no more than kLongestTypedLine characters.
bool isTypedLine(std::string_view line);

// True for a character that a file name keeps intact through the listings
// the loads read as items: no control byte (shown as "?"), no comma (which
// ends an item) and no path separator (/, or \ on the system the formats
// come from).
bool isListedNameCharacter(char c);

}  // namespace telidx::phonebook
