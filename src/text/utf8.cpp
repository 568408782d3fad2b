// Encoding and decoding UTF-8.
#include "text/utf8.h"

#include <array>
#include <cstdio>

namespace telidx::text {
namespace {

// Converts between code points and UTF-8 and makes text fit to show. decodeUtf8 judges the one
// character at the front of its input and says how many bytes it covers; printable steps through a
// text with it, copying good characters and writing controls and bad bytes as hex through
// appendHex. No state is kept between calls, so a caller holding part of a character calls again
// with more bytes.
void appendHex(std::string& out, unsigned value) {
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "\\x%02X", value);
    out += hex.data();
}

}  // namespace

// The size of the value picks the number of bytes; each byte after the first carries six bits.
// U+20AC becomes E2 82 AC. The value is not checked, so the caller passes a valid character.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

Utf8Character decodeUtf8(std::string_view bytes) {
    using Status = Utf8Character::Status;
    if (bytes.empty()) return {Status::Incomplete, 0, 0};
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {Status::Complete, lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {Status::Invalid, 0, 1};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // What is there so far fits, so more input may complete it; the length of 0 means that
        // nothing is to be consumed yet.
        if (i >= bytes.size()) return {Status::Incomplete, 0, 0};
        const auto next = static_cast<unsigned char>(bytes[i]);
        // The length stops before the byte that does not fit, since that byte may begin a
        // character: E2 41 gives 1, and 41 can be decoded next.
        if ((next & 0xC0) != 0x80) return {Status::Invalid, 0, i};
        value = (value << 6) | (next & 0x3F);
    }
    // Two-byte forms need no test here, as their lead bytes already exclude overlong ones. E0 80
    // 80 would give 0 and is caught.
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) return {Status::Invalid, 0, length};
    return {Status::Complete, value, length};
}

std::string printable(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Character decoded = decodeUtf8(utf8);
        if (decoded.status != Utf8Character::Status::Complete) {
            appendHex(out, static_cast<unsigned char>(utf8[0]));
            // Steps one byte whatever the decoder reports: a character cut off at the end has
            // length 0, and using that would loop forever.
            utf8.remove_prefix(1);
            continue;
        }
        const char32_t c = decoded.value;
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // A control is shown by its code point, not its bytes: C2 85 becomes \x85.
            appendHex(out, static_cast<unsigned>(c));
        } else {
            out.append(utf8.substr(0, decoded.length));
        }
        utf8.remove_prefix(decoded.length);
    }
    return out;
}

}  // namespace telidx::text
