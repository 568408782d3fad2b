// The character set of a text that is no UTF-8, as a well-kept detector
// (libuchardet, Mozilla's) guesses it from its bytes, for an import that
// was told no character set: Windows-1252 from Outlook and Excel, KOI8-R,
// Shift_JIS, ...
#pragma once

#include <string>
#include <string_view>

namespace telidx::charset {

// The guess as iconv names it ("WINDOWS-1252"), or empty when the detector
// cannot tell or names a set that iconv does not know.
std::string guessCharset(std::string_view sample);

}  // namespace telidx::charset
