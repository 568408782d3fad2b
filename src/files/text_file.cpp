// Writing files of lines through the console's output channel, and the
// checks on lines read back.
#include "files/text_file.h"

#include <algorithm>

namespace telidx::files {

void writeTextFile(console::Console& console, std::string_view fileName,
                   std::span<const std::string_view> lines) {
    console.openForOutput(kFileChannel, fileName);
    try {
        for (const std::string_view line : lines) {
            console.writeLine(kFileChannel, line);
        }
    } catch (const console::DeviceError&) {
        // The failed file is already dropped; free the channel so nothing
        // later tries to commit it.
        try {
            console.closeFile(kFileChannel);
        } catch (const console::DeviceError&) {
        }
        throw;
    }
    console.closeFile(kFileChannel);
}

bool isWrittenText(std::string_view line) {
    return std::ranges::none_of(line, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 && byte != '\t';
    });
}

}  // namespace telidx::files
