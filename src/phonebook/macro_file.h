// Macro files (NAME.MAC): ten lines, the texts of F1 to F10, CR LF after
// each. Lines are read whole, blanks at both ends removed; as in phone book
// files, every byte but CR, LF and the end-of-file mark 26 is text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telidx::phonebook {

// Place k-1 holds the text of Fk.
using MacroTexts = std::array<std::string, 10>;

// The file's text: the ten texts in key order.
std::string macroFileText(const MacroTexts& texts);

// The texts for F1, F2, ... in file order, at most ten. nullopt when one of
// them is longer than any line input makes (no macro file).
std::optional<std::vector<std::string>> readMacroFile(std::string_view text);

// The file a typed name saves to: its first eight characters and ".MAC".
std::string macroFileName(std::string_view typedName);

// True when the load can list and find the file a typed name saves to: its
// first eight characters neither start with a blank, a full stop (a hidden
// file) or a quote nor hold a comma, a path separator or a control byte.
bool isMacroName(std::string_view typedName);

}  // namespace telidx::phonebook
