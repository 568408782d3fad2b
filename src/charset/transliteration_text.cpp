// Code page 437 forms of text, and the composition of characters that typed
// text shares: composition and the combining-mark test from GNU
// libunistring, each character through the transliterator.
#include <unictype.h>
#include <uninorm.h>

#include <cstdlib>
#include <memory>
#include <variant>
#include <vector>

#include "charset/transliteration.h"
#include "text/utf8.h"

namespace telidx::charset {
namespace {

constexpr char kRefusedMark = '?';

// UTF-8 cut into characters and the bytes that start none.
struct InvalidByte {
    unsigned char byte;
};
using Piece = std::variant<char32_t, InvalidByte>;

// Keeps the order of the input. A sequence cut off at the end gives one InvalidByte for each of
// its bytes: E2 82 becomes two pieces.
std::vector<Piece> piecesOf(std::string_view utf8) {
    std::vector<Piece> pieces;
    while (!utf8.empty()) {
        const text::Utf8Character decoded = text::decodeUtf8(utf8);
        if (decoded.status != text::Utf8Character::Status::Complete) {
            pieces.emplace_back(InvalidByte{static_cast<unsigned char>(utf8[0])});
            // Drops a single byte and decodes again from the next, so a good character right after
            // a bad byte is kept.
            utf8.remove_prefix(1);
        } else {
            pieces.emplace_back(decoded.value);
            utf8.remove_prefix(decoded.length);
        }
    }
    return pieces;
}

// libunistring allocates its result with malloc, so it has to be released with free, not delete.
struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

}  // namespace

bool isCombiningMark(char32_t c) {
    return uc_is_general_category(static_cast<ucs4_t>(c), UC_CATEGORY_M);
}

std::u32string composed(std::u32string_view characters) {
    static_assert(sizeof(char32_t) == sizeof(uint32_t));
    std::size_t length = 0;
    // The null buffer makes the library allocate the result; length receives its size in
    // characters, as there is no terminator.
    std::unique_ptr<uint32_t, FreeDeleter> result(
        u32_normalize(UNINORM_NFC, reinterpret_cast<const uint32_t*>(characters.data()),
                      characters.size(), nullptr, &length));
    if (!result) return std::u32string(characters);  // out of memory: as they came
    return {reinterpret_cast<const char32_t*>(result.get()), length};
}

Cp437Text Transliterator::toCp437(std::string_view utf8) {
    Cp437Text result;
    // A letter and the combining marks after it, converted as one.
    const auto addCluster = [&](std::u32string_view cluster) {
        std::string original;
        for (const char32_t c : cluster) text::appendUtf8(original, c);
        // The cluster is never empty: addRun puts at least one character in each.
        const std::optional<std::string> base = toCp437(cluster.front());
        // A refused letter takes its marks with it, so the whole cluster leaves one "?" and one
        // change.
        if (!base) {
            result.text.push_back(kRefusedMark);
            result.changes.push_back({CharacterChange::Kind::Refused, std::move(original),
                                      std::string(1, kRefusedMark)});
            return;
        }
        std::string replacement = *base;
        // A mark without a form adds nothing: q with U+0303 stays "q".
        for (const char32_t mark : cluster.substr(1)) replacement += toCp437(mark).value_or("");
        result.text += replacement;
        // Only a single character with its own byte goes unreported. A cluster with marks is
        // always a change, even when its letter is plain ASCII, because the marks were not kept as
        // they came.
        if (cluster.size() > 1 || !ownCp437Byte(cluster.front())) {
            result.changes.push_back(
                {CharacterChange::Kind::Transliterated, std::move(original), replacement});
        }
    };
    const auto addRun = [&](const std::u32string& run) {
        const std::u32string text = composed(run);
        std::size_t start = 0;
        while (start < text.size()) {
            // The first character is taken unchecked, so a run that starts with a mark still moves
            // forward, with that mark as the front of its cluster.
            std::size_t end = start + 1;
            while (end < text.size() && isCombiningMark(text[end])) ++end;
            addCluster(std::u32string_view(text).substr(start, end - start));
            start = end;
        }
    };

    std::u32string run;
    for (const Piece& piece : piecesOf(utf8)) {
        if (const auto* c = std::get_if<char32_t>(&piece)) {
            run.push_back(*c);
            continue;
        }
        // The run so far is written before the "?", which keeps the output in order and stops a
        // mark after the bad byte from composing with a letter before it. Two bad bytes in a row
        // make the run empty, which adds nothing.
        addRun(run);
        run.clear();
        const auto byte = std::get<InvalidByte>(piece).byte;
        result.text.push_back(kRefusedMark);
        result.changes.push_back({CharacterChange::Kind::NotUtf8,
                                  std::string(1, static_cast<char>(byte)),
                                  std::string(1, kRefusedMark)});
    }
    // Text after the last bad byte, or all of it when there was none, is still waiting in run.
    addRun(run);
    return result;
}

}  // namespace telidx::charset
