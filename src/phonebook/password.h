// Password lines of phone book files: "NOPASSWORD", an Argon2id digest with
// its salt ("$argon2id$..."), or a plain password left by earlier files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telidx::phonebook {

inline constexpr std::string_view kNoPassword = "NOPASSWORD";

// The digest-form line for a typed password, with a fresh salt; nullopt
// when there is not enough memory to hash.
std::optional<std::string> makePasswordLine(std::string_view password);

// True when the typed password opens a file with this password line. An
// unprotected file opens with anything; a digest is verified; any other
// line is a plain password compared exactly, in constant time.
bool passwordMatches(std::string_view passwordLine, std::string_view typed);

// True for a line of the digest form that makePasswordLine writes.
bool isDigestLine(std::string_view passwordLine);

}  // namespace telidx::phonebook
