// Code page 437 forms of single characters through glibc's iconv, under a
// locale object of our own (text: transliteration_text.cpp).
#include "text/transliteration.h"

#include <iconv.h>
#include <locale.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "text/cp437.h"
#include "text/scoped_locale.h"
#include "text/utf8.h"

namespace telidx::text {
namespace {

// Ships with glibc (Debian's libc-bin); the C locale, which always exists,
// is the fallback and knows fewer transliterations.
constexpr const char* kConversionLocale = "C.UTF-8";
// The byte order is named, so iconv expects no byte order mark and convert can lay out the bytes
// the same way on every machine.
constexpr const char* kInput = "UTF-32LE";
// The suffix lets iconv put similar characters in place of one the code page lacks, where it would
// otherwise fail.
constexpr const char* kOutput = "IBM437//TRANSLIT";
// A lone mark from iconv is read as "no form found". A question mark that was really asked for
// never gets that far, since ownCp437Byte answers it first.
constexpr char kRefusedMark = '?';

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Surrogates are halves of UTF-16 pairs and not characters, and Unicode ends at 0x10FFFF.
bool isCharacter(char32_t c) {
    return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

}  // namespace

// The direct mapping, without iconv. Above ASCII only bytes from 0x80 up are accepted: a glyph
// such as number 15 has a Unicode character, but in text its byte would be a control code.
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
            // The code point is added only if the original decodes: a refused euro sign is
            // followed by " (U+20AC)".
            if (const Utf8Character first = decodeUtf8(change.original);
                first.status == Utf8Character::Status::Complete) {
                std::snprintf(code.data(), code.size(), " (U+%04X)",
                              static_cast<unsigned>(first.value));
                text += code.data();
            }
            return text + ": no code page 437 form";
        }
        case CharacterChange::Kind::NotUtf8: {
            std::array<char, 16> hex{};
            // Going through unsigned char keeps a high byte from being sign-extended: 0xE9 prints
            // as 0xE9, not 0xFFFFFFE9.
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

struct Transliterator::Handles {
    locale_t locale = nullptr;
    iconv_t converter = reinterpret_cast<iconv_t>(-1);

    Handles() {
        locale = newlocale(LC_CTYPE_MASK, kConversionLocale, nullptr);
        if (locale == nullptr) locale = newlocale(LC_CTYPE_MASK, "C", nullptr);
        if (locale == nullptr) throw std::runtime_error("no locale for transliteration");
        // glibc takes its transliterations from the LC_CTYPE of the locale in force, so ours is
        // selected here and again for each conversion.
        const ScopedLocale selected(locale);
        converter = iconv_open(kOutput, kInput);
        if (converter == reinterpret_cast<iconv_t>(-1)) {
            // The destructor does not run when the constructor throws, so the locale is released
            // by hand.
            freelocale(locale);
            throw std::runtime_error("the C library cannot convert to code page 437");
        }
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
    ~Handles() {
        iconv_close(converter);
        freelocale(locale);
    }

    // What glibc makes of one character, "" when it gives nothing.
    std::string convert(char32_t c) {
        const ScopedLocale selected(locale);
        // Puts the converter back in its initial state, so nothing from an earlier or failed
        // conversion reaches this one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Lowest byte first, as kInput says: U+2019 becomes 19 20 00 00.
        std::array<char, 4> in{static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                               static_cast<char>((c >> 16) & 0xFF),
                               static_cast<char>((c >> 24) & 0xFF)};
        std::array<char, 64> out{};
        char* inPointer = in.data();
        std::size_t inLeft = in.size();
        char* outPointer = out.data();
        std::size_t outLeft = out.size();
        const std::size_t result = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
        // Only -1 is a failure. A positive result counts characters converted in a way that cannot
        // be reversed, which is what a transliteration is.
        if (result == static_cast<std::size_t>(-1)) return {};
        return {out.data(), static_cast<std::size_t>(outPointer - out.data())};
    }
};

Transliterator::Transliterator() : handles_(std::make_unique<Handles>()) {}
Transliterator::~Transliterator() = default;
Transliterator::Transliterator(Transliterator&&) noexcept = default;
Transliterator& Transliterator::operator=(Transliterator&&) noexcept = default;

// Tries the exact byte first and asks glibc only for the rest. The result can be longer than one
// byte, as when an ellipsis becomes three dots, so callers must not count on one byte per
// character.
std::optional<std::string> Transliterator::toCp437(char32_t c) {
    if (const auto byte = ownCp437Byte(c)) return std::string(1, *byte);
    if (!isCharacter(c) || isControl(c)) return std::nullopt;
    std::string bytes = handles_->convert(c);
    if (bytes.empty() || bytes == std::string(1, kRefusedMark)) return std::nullopt;
    // One byte that is not text refuses the whole result, so a control code never gets through as
    // part of a transliteration.
    for (const char b : bytes) {
        if (!isTextByte(static_cast<unsigned char>(b))) return std::nullopt;
    }
    return bytes;
}

}  // namespace telidx::text
