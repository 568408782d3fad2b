// Text in a named character set (the CHARSET of old vCards, the character
// set of an imported CSV: ISO-8859-1, windows-1252, UTF-16LE, SHIFT_JIS,
// ...) as UTF-8, through the C library's iconv. Plain conversion with no
// transliteration, so the locale plays no part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "charset/locale_charset.h"

namespace telidx::charset {

// Text in one character set turned into UTF-8 piece by piece, as it is
// read: a character that one piece cuts off is completed by the next.
class StreamDecoder {
  public:
    // nullopt when the C library does not know the character set (an empty
    // name, which iconv would take as the locale's, and names with iconv's
    // "//" options included).
    static std::optional<StreamDecoder> open(std::string_view charset);

    // Appends the UTF-8 of the bytes to out. A byte sequence that is not
    // valid in the set becomes U+FFFD; so does the start of a character
    // that the last piece (last = true) leaves unfinished.
    void decode(std::string_view bytes, bool last, std::string& out);

  private:
    explicit StreamDecoder(IconvHandle converter) : converter_(std::move(converter)) {}
    IconvHandle converter_;
    std::string unfinished_;  // the bytes of a character cut off by a piece
};

// The bytes in the named character set as UTF-8, as one piece of
// StreamDecoder.
std::optional<std::string> decodeToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace telidx::charset
