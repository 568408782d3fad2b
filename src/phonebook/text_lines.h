// What the file formats share: lines ended by CR LF, and the test whether a
// line read back is text this program could have written.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace telidx::phonebook {

// The lines, each followed by CR LF.
std::string joinLines(std::span<const std::string_view> lines);

// False for a line holding control bytes (below 32, tab aside): no text typed
// into this program holds them, so the file was not written by it.
bool isWrittenText(std::string_view line);

}  // namespace telidx::phonebook
