// The backslash escapes of vCard text values: "\\", "\n", "\," and "\;".
// A compound value (N, ADR, ORG) is split at unescaped semicolons into
// components, a component at unescaped commas into a list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telidx::contacts {

// Backslash, comma, semicolon and line ends escaped; a value never breaks a line.
std::string escapeText(std::string_view text);

// The escapes undone: "\n" or "\N" is a line end, "\," "\;" "\:" "\"" "\\"
// the character itself; any other backslash stays as it is.
std::string unescapeText(std::string_view value);

// The value cut at each separator that no backslash escapes; the pieces
// keep their escapes.
std::vector<std::string_view> splitUnescaped(std::string_view value, char separator);

}  // namespace telidx::contacts
