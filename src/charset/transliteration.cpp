// Code page 437 forms of single characters through glibc's iconv, under a
// locale object of our own (text: transliteration_text.cpp).
#include "charset/transliteration.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "charset/locale_charset.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace telidx::charset {
namespace {

// Code page 437 as iconv names it.
constexpr const char* kCodePage437 = "IBM437";

// Covers both control ranges, 0 to 31 and 127 to 159, so U+0085 counts as well as U+0007.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Surrogates and values above U+10FFFF fit in a char32_t but are no characters, so they are kept
// from the encoder.
bool isCharacter(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

// ASCII is settled without the table: tab and 32 to 126 stand for themselves, while a line feed or
// 127 gives nullopt.
std::optional<char> ownCp437Byte(char32_t c) {
    if (c < 0x80) {
        if (c == '\t' || (c >= 0x20 && c < 0x7F)) return static_cast<char>(c);
        return std::nullopt;
    }
    if (const auto byte = text::cp437::fromUnicode(c); byte && *byte >= 0x80) {
        return static_cast<char>(*byte);
    }
    return std::nullopt;
}

bool isTextByte(unsigned char byte) {
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
}

std::string describe(const CharacterChange& change) {
    switch (change.kind) {
        case CharacterChange::Kind::Transliterated:
            return change.original + "→" + text::cp437::toUtf8(change.replacement);
        case CharacterChange::Kind::Refused: {
            std::string text = change.original;
            std::array<char, 16> code{};
            // Only the first character's code is shown, even when original also holds combining
            // marks; text that does not decode goes without one.
            if (const text::Utf8Character first = text::decodeUtf8(change.original);
                first.status == text::Utf8Character::Status::Complete) {
                std::snprintf(code.data(), code.size(), " (U+%04X)",
                              static_cast<unsigned>(first.value));
                text += code.data();
            }
            return text + ": no code page 437 form";
        }
        case CharacterChange::Kind::NotUtf8: {
            std::array<char, 16> hex{};
            // The step through unsigned char stops sign extension: where char is signed, 0xC3
            // would otherwise print as 0xFFFFFFC3.
            const auto byte =
                change.original.empty()
                    ? 0u
                    : static_cast<unsigned>(static_cast<unsigned char>(change.original[0]));
            std::snprintf(hex.data(), hex.size(), "0x%02X", byte);
            return std::string("byte ") + hex.data() + ": not UTF-8";
        }
    }
    return {};
}

Transliterator::Transliterator() : encoder_(std::make_unique<CharsetEncoder>(kCodePage437)) {}
// Defined here because the header only declares CharsetEncoder, and unique_ptr needs the complete
// type to delete it.
Transliterator::~Transliterator() = default;
Transliterator::Transliterator(Transliterator&&) noexcept = default;
Transliterator& Transliterator::operator=(Transliterator&&) noexcept = default;

std::optional<std::string> Transliterator::toCp437(char32_t c) {
    if (const auto byte = ownCp437Byte(c)) return std::string(1, *byte);
    // Tab has already returned above as its own byte, so this refuses the other controls before
    // iconv sees them.
    if (!isCharacter(c) || isControl(c)) return std::nullopt;
    std::optional<std::string> bytes = encoder_->transliterate(c);
    if (!bytes) return std::nullopt;
    // One control byte or 127 refuses the whole result; no part of it is returned.
    for (const char b : *bytes) {
        if (!isTextByte(static_cast<unsigned char>(b))) return std::nullopt;
    }
    return bytes;
}

}  // namespace telidx::charset
