// The character set of the user's locale (nl_langinfo(CODESET)), in which a
// terminal sends its keys and takes its text: its bytes as characters and
// characters as its bytes, through the C library's iconv. A set is named as
// iconv names it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale).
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
