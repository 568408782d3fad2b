// vCard text escapes.
#include "contacts/vcard_text.h"

namespace telidx::contacts {

// Writes and reads the backslash escapes of vCard text, and splits compound values at separators
// that no backslash protects. Splitting has to come before unescaping, because afterwards an
// escaped separator looks like a real one. A round trip turns CR LF and a lone CR into LF.
std::string escapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || c == ',' || c == ';') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string unescapeText(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        const char next = value[i + 1];
        if (next == 'n' || next == 'N') {
            out.push_back('\n');
        } else if (next == '\\' || next == ',' || next == ';' || next == ':' || next == '"') {
            out.push_back(next);
        } else {
            // An unknown escape keeps its backslash, so "C:\temp" survives.
            out.push_back('\\');
            out.push_back(next);
        }
        ++i;
    }
    return out;
}

std::vector<std::string_view> splitUnescaped(std::string_view value, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\') {
            ++i;  // the escaped character is never a separator
        } else if (value[i] == separator) {
            pieces.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is added even when empty: "a;" gives "a" and "".
    pieces.push_back(value.substr(start));
    return pieces;
}

}  // namespace telidx::contacts
