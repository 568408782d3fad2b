// Character set conversion to UTF-8 with iconv.
#include "charset/charset.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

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

std::optional<StreamDecoder> StreamDecoder::open(std::string_view charset) {
    if (!isPlainCharsetName(charset)) return std::nullopt;
    std::optional<IconvHandle> converter = IconvHandle::tryOpen("UTF-8", std::string(charset));
    if (!converter) return std::nullopt;
    return StreamDecoder(std::move(*converter));
}

void StreamDecoder::decode(std::string_view bytes, bool last, std::string& out) {
    std::string input = std::move(unfinished_);
    unfinished_.clear();
    input.append(bytes);
    std::array<char, 4096> buffer{};
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char* outPointer = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(converter_.get(), &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer.data(), static_cast<std::size_t>(outPointer - buffer.data()));
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        if (errno == EINVAL && !last) {
            // A character the piece cut off: the next piece completes it.
            unfinished_.assign(in, inLeft);
            return;
        }
        // An invalid or cut-off sequence: one replacement, then on past a byte.
        out += kReplacement;
        ++in;
        --inLeft;
        iconv(converter_.get(), nullptr, nullptr, nullptr, nullptr);
    }
}

std::optional<std::string> decodeToUtf8(std::string_view bytes, std::string_view charset) {
    std::optional<StreamDecoder> decoder = StreamDecoder::open(charset);
    if (!decoder) return std::nullopt;
    std::string out;
    decoder->decode(bytes, true, out);
    return out;
}

}  // namespace telidx::charset
