// Lines of the file formats.
#include "phonebook/text_lines.h"

#include <algorithm>

namespace telidx::phonebook {

std::string joinLines(std::span<const std::string_view> lines) {
    std::size_t size = 0;
    // The 2 is for CR LF, so the reserve is exact and the appends below never reallocate.
    for (const std::string_view line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string_view line : lines) text.append(line).append("\r\n");
    return text;
}

bool isWrittenText(std::string_view line) {
    return std::ranges::none_of(line, [](char c) {
        // Where char is signed, bytes from 128 up are negative and would pass for control bytes
        // without the cast. isListedNameCharacter casts for the same reason.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 && byte != '\t';
    });
}

bool isTypedLine(std::string_view line) {
    return line.size() <= kLongestTypedLine && isWrittenText(line);
}

bool isListedNameCharacter(char c) {
    return static_cast<unsigned char>(c) >= 32 && c != ',' && c != '/' && c != '\\';
}

}  // namespace telidx::phonebook
