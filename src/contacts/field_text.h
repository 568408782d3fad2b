// A field's bytes as they leave the book for vCard and CSV, and back. Code
// page 437 shows the control bytes 0x01-0x1F and 0x7F as glyphs (☺ ☻ ♥ ...
// ⌂); outside the book they are written as those characters, never as
// control characters that would move another program's cursor, and read
// back to the same bytes. A tab stays a tab. CR, LF and the end-of-file
// byte 26 are no field's, so their glyphs (◙ ♪ →) stay characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telidx::contacts {

// The field's code page 437 bytes as UTF-8, control bytes as their glyphs.
std::string fieldToUtf8(std::string_view cp437);

// The control byte whose glyph the character is, if it is one a field can
// hold.
std::optional<char> controlByteOfGlyph(char32_t c);

}  // namespace telidx::contacts
