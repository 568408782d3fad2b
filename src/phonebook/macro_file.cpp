// Writing and reading macro files.
#include "phonebook/macro_file.h"

#include <algorithm>

#include "phonebook/text_lines.h"
#include "text/field_reader.h"

namespace telidx::phonebook {
namespace {

// Turns the macro texts into file text and back, and forms and checks the file's name. Both name
// functions cut at this length, so the check covers just the characters that are kept.
constexpr std::size_t kFileNameLength = 8;

}  // namespace

std::string macroFileText(const MacroTexts& texts) {
    std::array<std::string_view, std::tuple_size_v<MacroTexts>> lines;
    std::ranges::copy(texts, lines.begin());
    return joinLines(lines);
}

std::optional<std::vector<std::string>> readMacroFile(std::string_view text) {
    text::FieldReader file(text);
    std::vector<std::string> lines;
    while (lines.size() < std::tuple_size_v<MacroTexts>) {
        std::optional<std::string> line = file.readLine();
        // A short file is accepted and gives fewer lines.
        if (!line) break;
        // One overlong line rejects the whole file, lines already read included.
        if (line->size() > kLongestTypedLine) return std::nullopt;
        lines.push_back(std::move(*line));
    }
    return lines;
}

std::string macroFileName(std::string_view typedName) {
    return std::string(typedName.substr(0, kFileNameLength)) + ".MAC";
}

bool isMacroName(std::string_view typedName) {
    // "ABCDEFGH,X" passes, since the comma is cut off before the test.
    const std::string_view saved = typedName.substr(0, kFileNameLength);
    return !saved.empty() && saved.front() != ' ' && saved.front() != '.' && saved.front() != '"' &&
           std::ranges::all_of(saved, isListedNameCharacter);
}

}  // namespace telidx::phonebook
