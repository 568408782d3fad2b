// Text in a named character set (the CHARSET of old vCards: ISO-8859-1,
// windows-1252, SHIFT_JIS, ...) as UTF-8, through the C library's iconv.
// Plain conversion with no transliteration, so the locale plays no part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telidx::charset {

// The bytes in the named character set as UTF-8. A byte sequence that is
// not valid in it becomes U+FFFD. nullopt when the C library does not know
// the character set (an empty name, which iconv would take as the locale's,
// and names with iconv's "//" options included).
std::optional<std::string> decodeToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace telidx::charset
