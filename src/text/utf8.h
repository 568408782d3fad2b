// UTF-8, the character set of the world outside the programs: file names on
// disk, text for the spooler, and (in a UTF-8 locale) the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telidx::text {

// U+FEFF at the start of a text: the byte order mark that says it is UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

void appendUtf8(std::string& out, char32_t c);

struct Utf8Character {
    enum class Status { Complete, Incomplete, Invalid };
    Status status = Status::Invalid;
    char32_t value = 0;
    // Bytes taken: the whole character when Complete, the bytes to drop when
    // Invalid, 0 when Incomplete (more bytes are needed).
    std::size_t length = 0;
};

// The character at the front of bytes. Overlong forms, surrogates and values
// beyond U+10FFFF are Invalid, as is a stray continuation byte.
Utf8Character decodeUtf8(std::string_view bytes);

// The text with every control character (C0, DEL, C1) written as \xNN and
// every byte that starts no UTF-8 character as \xNN, so that it can go to a
// terminal without sending it commands.
std::string printable(std::string_view utf8);

}  // namespace telidx::text
