// The key decoder of the terminal backend over bytes as a terminal sends
// them, with a terminal's own key strings beside the common forms: fed in
// pieces of fuzzed sizes, then taken once the escape delay has passed. It
// never hangs, gives no more keys than bytes, holds nothing once the delay
// has passed, gives only keys of a valid form, and types the same however
// the bytes were cut into reads (a character that replaces the one before
// it, when it came in a later read, takes that one's place).
#include <algorithm>
#include <array>
#include <chrono>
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
using TimePoint = terminal::KeyDecoder::TimePoint;
constexpr auto kDelay = terminal::KeyDecoder::kEscapeDelay;

// Key strings of a VT100 and of ANSI terminals that the common forms do not
// know or read otherwise, one a prefix of a common form.
const terminal::KeyStrings kKeyStrings{
    {"\x1bOt", Key::function(5)},           {"\x1bOx", Key::function(10)},
    {"\x1b[P", Key::function(4)},           {"\x1b[L", Key::extended(scan::kInsert)},
    {"\x1b[1", Key::extended(scan::kHome)}, {"\x1b[[Z", Key::function(9)}};

terminal::KeyDecoder newDecoder() {
    return terminal::KeyDecoder("UTF-8", {}, kKeyStrings);
}

bool isValidKey(const Key& key) {
    if (key.flags != 0) return false;
    // Only a typed character takes the place of one typed before it.
    if (key.replacesLast && (key.isExtended() || key.character < 0x20)) return false;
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

std::vector<Key> takeAll(terminal::KeyDecoder& decoder, TimePoint now) {
    std::vector<Key> keys;
    while (const auto key = decoder.take(now)) keys.push_back(*key);
    return keys;
}

// The keys as the text they type: a character that replaces the one typed
// before it takes the place of that one's keys.
std::vector<Key> resolved(const std::vector<Key>& keys) {
    std::vector<Key> typed;
    std::size_t lastCharacter = 0;  // where the keys of the last one start
    for (Key key : keys) {
        const bool continues = !typed.empty() && typed.back().following > 0 &&
                               key.following + 1 == typed.back().following && !key.replacesLast;
        if (key.replacesLast) {
            typed.resize(lastCharacter);
            key.replacesLast = false;
        }
        if (!continues) lastCharacter = typed.size();
        typed.push_back(key);
    }
    return typed;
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
    terminal::KeyDecoder decoder = newDecoder();
    const TimePoint start{};
    decoder.feed(bytes, start);
    std::vector<Key> keys = takeAll(decoder, start + kDelay);
    require(!decoder.deadline(), "bytes held once the delay has passed");
    return keys;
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

    // Read by read, a millisecond apart, taking keys as they come, as the
    // backend does.
    terminal::KeyDecoder decoder = newDecoder();
    std::vector<console::Key> pieced;
    TimePoint now{};
    for (const std::string_view piece : cut(bytes, sizes)) {
        now += std::chrono::milliseconds(1);
        decoder.feed(piece, now);
        const std::vector<console::Key> keys = takeAll(decoder, now);
        pieced.insert(pieced.end(), keys.begin(), keys.end());
    }
    const std::vector<console::Key> rest = takeAll(decoder, now + kDelay);
    pieced.insert(pieced.end(), rest.begin(), rest.end());
    checkKeys(pieced, bytes.size());
    require(resolved(pieced) == whole, "keys depend on how the bytes were cut into reads");

    // Each read after the delay of the one before (a slow terminal): still
    // valid keys only.
    terminal::KeyDecoder slow = newDecoder();
    std::vector<console::Key> late;
    for (const std::string_view piece : cut(bytes, sizes)) {
        now += 2 * kDelay;
        slow.feed(piece, now);
        const std::vector<console::Key> keys = takeAll(slow, now + kDelay);
        late.insert(late.end(), keys.begin(), keys.end());
    }
    checkKeys(late, bytes.size());
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telidx::fuzz::decodeInput(data, size);
    return 0;
}
