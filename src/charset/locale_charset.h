// The character set of the user's locale (nl_langinfo(CODESET)), in which a
// terminal takes its text and sends its keys (typed text is read in UTF-8
// where the locale's set is ASCII): its bytes as characters and characters
// as its bytes, through the C library's iconv. A set is named as iconv names
// it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale).
#pragma once

#include <iconv.h>
#include <locale.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/utf8.h"

namespace telidx::charset {

// Whether the name is one of UTF-8's ("UTF-8", "utf8", ...).
bool isUtf8Charset(std::string_view charset);
// Whether the name is one of ASCII's ("ANSI_X3.4-1968" of the C and POSIX
// locales, "ASCII", "US-ASCII", ...).
bool isAsciiCharset(std::string_view charset);

// The character set the terminal speaks: the locale's, from LC_ALL,
// LC_CTYPE or LANG. A locale that is not installed counts as the C locale,
// unless its name says UTF-8. The program's own locale stays as it is.
std::string localeCharset();
// The same, with that locale selected for the program's LC_CTYPE (the other
// categories stay as the program set them), for a program that shows text
// on the terminal through the C library (wcwidth).
std::string selectLocaleCharset();

// The character set typed text is read in, on a terminal that speaks the
// given one: the same, except UTF-8 where that is ASCII. ASCII is a part of
// UTF-8, and a terminal that sends more than ASCII in the C locale (a
// container, ssh without LANG, env -i) sends UTF-8 all but always; so a
// letter typed there is kept, while what is shown stays ASCII.
std::string typedCharset(std::string_view terminalCharset);

// One conversion of iconv, closed with the value.
class IconvHandle {
  public:
    // Throws std::runtime_error when the C library cannot convert so.
    IconvHandle(const std::string& to, const std::string& from);
    // nullopt when the C library cannot convert so.
    static std::optional<IconvHandle> tryOpen(const std::string& to, const std::string& from);
    ~IconvHandle();
    IconvHandle(IconvHandle&& other) noexcept;
    IconvHandle& operator=(IconvHandle&& other) noexcept;
    iconv_t get() const { return handle_; }

  private:
    explicit IconvHandle(iconv_t handle) : handle_(handle) {}
    iconv_t handle_;
};

// The characters in bytes of one character set, one at a time, as a
// terminal sends them.
class CharsetDecoder {
  public:
    // Throws std::runtime_error when the C library does not know the set.
    explicit CharsetDecoder(std::string_view charset);

    // The character at the front of bytes, as decodeUtf8 gives it: Complete
    // with its length, Incomplete while more bytes are needed, Invalid with
    // the bytes to drop when they are no character of the set.
    text::Utf8Character decode(std::string_view bytes);

  private:
    IconvHandle toUnicode_;
};

// The characters of what a terminal sends, one at a time, in the character
// set typed text is read in there (typedCharset).
class TypedCharacterDecoder {
  public:
    // terminalCharset: the set the terminal speaks. Throws
    // std::runtime_error when the C library does not know it.
    explicit TypedCharacterDecoder(std::string_view terminalCharset = "UTF-8");

    // As CharsetDecoder::decode.
    text::Utf8Character decode(std::string_view bytes);

  private:
    std::optional<CharsetDecoder> other_;  // none: UTF-8
};

// Characters as the bytes of one character set: a character of the set, or
// the C library's transliteration into it (é as "e" in ASCII).
class CharsetEncoder {
  public:
    // Throws std::runtime_error when the C library does not know the set.
    explicit CharsetEncoder(std::string_view charset);

    // The character's bytes; nullopt when the set has no such character.
    std::optional<std::string> encode(char32_t c);
    // glibc's transliteration of the character into the set, with the tables
    // of C.UTF-8 (whatever the user's locale); nullopt when it gives nothing
    // or "?".
    std::optional<std::string> transliterate(char32_t c);

  private:
    struct FreeLocale {
        void operator()(locale_t locale) const noexcept { freelocale(locale); }
    };
    std::unique_ptr<std::remove_pointer_t<locale_t>, FreeLocale> tables_;
    IconvHandle exact_;
    IconvHandle transliterated_;
};

}  // namespace telidx::charset
