// What the phone book and macro files share: writing a file of lines in one
// atomic replace, and telling whether a line read back is text this program
// could have written.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

namespace telidx::files {

// The channel the file dialogues use for their listing and their file.
inline constexpr int kFileChannel = 1;

// Creates or replaces the file with the lines, each ended by CR LF. Throws
// console::DeviceError; the old file then stays as it was.
void writeTextFile(console::Console& console, std::string_view fileName,
                   std::span<const std::string_view> lines);

// False for a line holding control bytes (below 32, tab aside): no text typed
// into this program holds them, so the file was not written by it.
bool isWrittenText(std::string_view line);

}  // namespace telidx::files
