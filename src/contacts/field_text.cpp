// Control bytes as their glyphs.
#include "contacts/field_text.h"

#include <cstdint>

#include "text/cp437.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

constexpr char kTab = '\t';
constexpr char kEndOfFile = 26;
constexpr char kDelete = 127;

// The bytes written as glyphs: the control bytes a field can hold.
bool isGlyphByte(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    // NUL is left out along with the tab, CR, LF and byte 26, so fieldToUtf8 and
    // controlByteOfGlyph agree on one set of bytes.
    return ((b >= 1 && b < 32) || byte == kDelete) && byte != kTab && byte != '\r' &&
           byte != '\n' && byte != kEndOfFile;
}

}  // namespace

std::string fieldToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (const char byte : cp437) {
        if (isGlyphByte(byte)) {
            text::appendUtf8(out, text::cp437::toUnicode(static_cast<std::uint8_t>(byte)));
        } else {
            // One byte at a time is enough: in code page 437 each byte is a character by itself.
            out += text::cp437::toUtf8(std::string_view(&byte, 1));
        }
    }
    return out;
}

std::optional<char> controlByteOfGlyph(char32_t c) {
    // ASCII stands for itself, so a raw U+0001 is not taken for a glyph, while ☺ (U+263A) gives
    // byte 1.
    if (c < 128) return std::nullopt;
    const std::optional<std::uint8_t> byte = text::cp437::fromUnicode(c);
    // Letters such as é have a byte too, but not a control byte.
    if (!byte || !isGlyphByte(static_cast<char>(*byte))) return std::nullopt;
    return static_cast<char>(*byte);
}

}  // namespace telidx::contacts
