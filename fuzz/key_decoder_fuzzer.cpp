// The key decoder of the terminal backend over bytes as a terminal sends
// them: fed in pieces of fuzzed sizes, then flushed as the escape delay
// would. It never hangs, gives no more keys than bytes, leaves nothing
// pending after a flush, gives only keys of a valid form, and gives the same
// keys however the bytes were cut into reads.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "fuzz_support.h"
#include "terminal/key_decoder.h"

namespace telidx::fuzz {
namespace {

using console::Key;
namespace scan = console::scan;

constexpr std::size_t kMostPieces = 16;
constexpr std::size_t kLongestPiece = 64;

bool isValidKey(const Key& key) {
    if (key.flags != 0) return false;
    if (key.isExtended()) {
        static constexpr std::array kExtended = {
            scan::kHome, scan::kUp,   scan::kPageUp,   scan::kLeft,   scan::kRight,
            scan::kEnd,  scan::kDown, scan::kPageDown, scan::kInsert, scan::kDelete};
        return (key.scanCode >= scan::kF1 && key.scanCode < scan::kF1 + 10) ||
               std::ranges::find(kExtended, key.scanCode) != kExtended.end();
    }
    if (key == Key::enter() || key == Key::escape() || key == Key::backspace() ||
        key == Key{9, scan::kTab, 0}) {
        return true;
    }
    // Any other character stands for itself; the control bytes above have
    // keys of their own and NUL would read as an extended key.
    static constexpr std::array<std::uint8_t, 6> kNeverPlain = {8, 9, 10, 13, 27, 127};
    return key.scanCode == 0 && std::ranges::find(kNeverPlain, key.character) == kNeverPlain.end();
}

std::vector<Key> takeAll(terminal::KeyDecoder& decoder) {
    std::vector<Key> keys;
    while (const auto key = decoder.take()) keys.push_back(*key);
    return keys;
}

void checkKeys(const std::vector<Key>& keys, std::size_t bytes) {
    require(keys.size() <= bytes, "more keys than bytes");
    for (const Key& key : keys) {
        require(isValidKey(key), "a key of no valid form", key.name());
        // The script form names the key exactly.
        const std::vector<Key> named = console::parseKeys(key.name());
        require(named.size() == 1 && named[0] == key, "a key's name reads back otherwise",
                key.name());
    }
}

std::vector<Key> decodeWhole(std::string_view bytes) {
    terminal::KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.flushPending();
    require(!decoder.hasPartial(), "bytes pending after a flush");
    return takeAll(decoder);
}

// Cuts the bytes into reads of the given sizes, never between the CR and LF
// of a line end (one Enter when read together, two when read apart).
std::vector<std::string_view> cut(std::string_view bytes, const std::vector<std::size_t>& sizes) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; start < bytes.size(); ++i) {
        std::size_t length =
            std::min(sizes.empty() ? bytes.size() : sizes[i % sizes.size()], bytes.size() - start);
        if (start + length < bytes.size() && bytes[start + length - 1] == '\r' &&
            bytes[start + length] == '\n') {
            ++length;
        }
        pieces.push_back(bytes.substr(start, length));
        start += length;
    }
    return pieces;
}

void decodeInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    std::vector<std::size_t> sizes(input.integralInRange(0, kMostPieces));
    for (std::size_t& piece : sizes) piece = input.integralInRange(1, kLongestPiece);
    const std::vector<std::uint8_t> stream = input.remainingBytesCopy();
    const std::string_view bytes = textOf(stream.data(), stream.size());

    const std::vector<console::Key> whole = decodeWhole(bytes);
    checkKeys(whole, bytes.size());

    // Read by read, taking keys as they come, as the backend does.
    terminal::KeyDecoder decoder;
    std::vector<console::Key> pieced;
    for (const std::string_view piece : cut(bytes, sizes)) {
        decoder.feed(piece);
        const std::vector<console::Key> keys = takeAll(decoder);
        pieced.insert(pieced.end(), keys.begin(), keys.end());
    }
    decoder.flushPending();
    const std::vector<console::Key> rest = takeAll(decoder);
    pieced.insert(pieced.end(), rest.begin(), rest.end());
    require(pieced == whole, "keys depend on how the bytes were cut into reads");

    // A flush after every read (a slow terminal): still valid keys only.
    terminal::KeyDecoder slow;
    std::vector<console::Key> flushed;
    for (const std::string_view piece : cut(bytes, sizes)) {
        slow.feed(piece);
        slow.flushPending();
        const std::vector<console::Key> keys = takeAll(slow);
        flushed.insert(flushed.end(), keys.begin(), keys.end());
    }
    checkKeys(flushed, bytes.size());
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telidx::fuzz::decodeInput(data, size);
    return 0;
}
