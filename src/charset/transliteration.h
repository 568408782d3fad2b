// Unicode to code page 437 for everything that comes from outside: typed
// and pasted characters and imported text. A character code page 437 has
// keeps its byte; any other takes the C library's transliteration (glibc
// iconv to IBM437 with //TRANSLIT: Ø→O, Ł→L, €→EUR, „→,,); one with no
// transliteration at all is refused, never dropped in silence.
//
// glibc takes its transliteration tables from the LC_CTYPE of the calling
// thread: the C locale knows about 1600 characters (no Ø, Ł or ń), C.UTF-8
// and en_US.UTF-8 about 2400, and de_DE makes „ and “ into » and «. So the
// conversion runs under a C.UTF-8 locale object of its own, selected for the
// calling thread only while it converts: the result is the same whatever
// locale the user runs in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telidx::charset {

class CharsetEncoder;

// The bytes a field can hold: tab, 32-126 and 128-255. Control bytes and
// 127 never come from typing.
bool isTextByte(unsigned char byte);

// The byte code page 437 has for the character as text, if it has one.
// Glyphs below 128 other than ASCII (U+263A is byte 1) are control bytes in
// text and do not count.
std::optional<char> ownCp437Byte(char32_t c);

// The two below and Transliterator::toCp437 of text use libunistring: they
// are in telidx_transliteration, not in telidx_charset.

// Whether the character is a combining mark (Unicode's general category M,
// such as U+0308, the diaeresis that follows its letter).
bool isCombiningMark(char32_t c);

// The canonical composition (NFC) of the characters: "u" and U+0308 as "ü",
// as the text they stand for is written with precomposed letters.
std::u32string composed(std::u32string_view characters);

// One place where imported text had to change.
struct CharacterChange {
    enum class Kind {
        Transliterated,  // replacement holds the transliteration
        Refused,         // no transliteration: replacement is "?"
        NotUtf8,         // a byte that starts no UTF-8 character: replacement is "?"
    };
    Kind kind = Kind::Transliterated;
    // UTF-8: the character, or a letter with the combining marks that could
    // not be composed with it; for NotUtf8, the byte itself.
    std::string original;
    std::string replacement;  // code page 437 bytes
};

struct Cp437Text {
    std::string text;  // code page 437 bytes
    std::vector<CharacterChange> changes;
};

// A plain description for reports, in UTF-8: "Ø→O", "中 (U+4E2D): no code
// page 437 form", "byte 0xC3: not UTF-8".
std::string describe(const CharacterChange& change);

class Transliterator {
  public:
    // Throws std::runtime_error when the C library cannot convert to IBM437.
    Transliterator();
    ~Transliterator();
    Transliterator(Transliterator&&) noexcept;
    Transliterator& operator=(Transliterator&&) noexcept;

    // The code page 437 bytes for one character: its own byte, else its
    // transliteration (possibly several bytes, "EUR"). nullopt when there
    // is none: control characters, and characters for which glibc gives
    // "?" or nothing (a combining mark on its own, U+200B).
    std::optional<std::string> toCp437(char32_t c);

    // UTF-8 text as code page 437 text. The text is composed first (NFC), so
    // that "e" and U+0301 become é; marks that compose with nothing are
    // transliterated with their letter (q̃ → q). Refused characters and bytes
    // that are not UTF-8 leave a "?" and a change each.
    Cp437Text toCp437(std::string_view utf8);

  private:
    // glibc's transliteration under C.UTF-8's tables, whatever the locale.
    std::unique_ptr<CharsetEncoder> encoder_;
};

}  // namespace telidx::charset
