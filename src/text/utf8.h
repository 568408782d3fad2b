// UTF-8 taken apart and put together, strictly: no overlong forms, no
// surrogates, nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telidx::text {

struct DecodedCharacter {
    char32_t c = 0;
    std::size_t length = 0;  // 0: the text does not start with a UTF-8 character
};

// The character at the start of the text.
DecodedCharacter decodeFirst(std::string_view utf8);

void appendUtf8(std::string& out, char32_t c);

// The text with every control character (C0, DEL, C1) written as \xNN and
// every byte that starts no UTF-8 character as \xNN, so that it can go to a
// terminal without sending it commands.
std::string printable(std::string_view utf8);

}  // namespace telidx::text
