// Character set conversion to UTF-8 with iconv.
#include "charset/charset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

#include "charset/locale_charset.h"

namespace telidx::charset {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// iconv takes "" for the locale's own character set and "//" for options:
// neither may come from a file.
bool isPlainCharsetName(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
               c == ':' || c == '+';
    });
}

}  // namespace

std::optional<std::string> decodeToUtf8(std::string_view bytes, std::string_view charset) {
    if (!isPlainCharsetName(charset)) return std::nullopt;
    const std::optional<IconvHandle> converter =
        IconvHandle::tryOpen("UTF-8", std::string(charset));
    if (!converter) return std::nullopt;

    std::string out;
    std::array<char, 4096> buffer{};
    char* in = const_cast<char*>(bytes.data());  // iconv does not write the input
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPointer = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter->get(), &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer.data(), static_cast<std::size_t>(outPointer - buffer.data()));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // An invalid or cut-off sequence: one replacement, then on past a byte.
        out += kReplacement;
        ++in;
        --inLeft;
        iconv(converter->get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace telidx::charset
