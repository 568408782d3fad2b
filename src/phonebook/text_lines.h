// What the file formats share: lines ended by CR LF, the test whether a
// line read back is text this program could have written, and the
// characters a saved file's name may hold so that the listings find it.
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

// True for a character that a file name keeps intact through the listings
// the loads read as items: no control byte (shown as "?"), no comma (which
// ends an item) and no path separator (/, or \ on the system the formats
// come from).
bool isListedNameCharacter(char c);

}  // namespace telidx::phonebook
