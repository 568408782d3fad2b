// A message broken into lines of a screen's width at its blanks, so that no
// word is split across two rows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace telidx::text {

// The text in lines of at most width bytes (width above 0), broken at
// blanks, which are dropped where a line breaks; a word longer than a line
// is broken where the line is full. An empty text is one empty line.
std::vector<std::string> wrapAtWords(std::string_view text, std::size_t width);

}  // namespace telidx::text
