// Code page 437 is the character set inside the programs: fields, files and
// screen cells hold its bytes. These map it to Unicode for the terminal and
// for file names on disk, and back for what is typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace telidx::text::cp437 {

// The Unicode character a glyph shows as (0 and 32 as a blank, 15 as U+263C,
// 176 as U+2591, 219 as U+2588, the box characters as U+25xx).
char32_t toUnicode(std::uint8_t glyph);
// The byte for a typed character; nullopt when code page 437 has no form of it.
std::optional<std::uint8_t> fromUnicode(char32_t c);

// In text (file names, printouts) bytes below 128 stay themselves.
std::string toUtf8(std::string_view cp437Text);
// Characters with no code page 437 form, and bytes that are no UTF-8,
// become "?".
std::string fromUtf8(std::string_view utf8Text);

}  // namespace telidx::text::cp437
