// Turns the bytes a terminal sends into keys: control bytes, escape
// sequences of the common terminals (xterm, VT220, rxvt, the linux console),
// and characters of the locale's set as code page 437 bytes.
#include "terminal/key_decoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charset/transliteration.h"
#include "text/secret.h"
#include "text/utf8.h"

namespace telidx::terminal {
namespace {

using console::Key;
namespace scan = console::scan;

// How far decoding the front of the buffer got.
struct Step {
    enum class Kind { Keys, Drop, Refuse, NeedMore };
    Kind kind;
    std::size_t length = 0;  // bytes used (Keys, Drop, Refuse)
    std::vector<Key> keys;

    static Step of(std::size_t length, Key k) { return {Kind::Keys, length, {k}}; }
    static Step of(std::size_t length, std::vector<Key> keys) {
        return {Kind::Keys, length, std::move(keys)};
    }
    static Step drop(std::size_t length) { return {Kind::Drop, length, {}}; }
    static Step refuse(std::size_t length) { return {Kind::Refuse, length, {}}; }
    static Step needMore() { return {Kind::NeedMore, 0, {}}; }
};

constexpr char kEsc = '\x1b';
// An escape sequence longer than this is not one the decoder knows: it is
// dropped rather than kept waiting for an end that may never come.
constexpr std::size_t kMaxSequence = 32;

std::optional<Key> tildeKey(int number) {
    switch (number) {
        case 1:
        case 7:
            return Key::extended(scan::kHome);
        case 2:
            return Key::extended(scan::kInsert);
        case 3:
            return Key::extended(scan::kDelete);
        case 4:
        case 8:
            return Key::extended(scan::kEnd);
        case 5:
            return Key::extended(scan::kPageUp);
        case 6:
            return Key::extended(scan::kPageDown);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return Key::function(number - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return Key::function(number - 11);
        default:
            return std::nullopt;
    }
}

// The final letter of a CSI or SS3 sequence: cursor keys, Home, End, F1-F4.
std::optional<Key> letterKey(char final) {
    switch (final) {
        case 'A':
            return Key::extended(scan::kUp);
        case 'B':
            return Key::extended(scan::kDown);
        case 'C':
            return Key::extended(scan::kRight);
        case 'D':
            return Key::extended(scan::kLeft);
        case 'H':
            return Key::extended(scan::kHome);
        case 'F':
            return Key::extended(scan::kEnd);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return Key::function(final - 'P' + 1);
        default:
            return std::nullopt;
    }
}

// ESC [ params final. Modifier parameters (";2", ";5") are ignored, so a
// shifted or controlled key is the plain key.
Step decodeCsi(std::string_view b) {
    // The linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E.
    if (b.size() >= 3 && b[2] == '[') {
        if (b.size() < 4) return Step::needMore();
        if (b[3] >= 'A' && b[3] <= 'E') return Step::of(4, Key::function(b[3] - 'A' + 1));
        return Step::drop(4);
    }
    std::size_t i = 2;
    int first = -1;  // the first parameter; -1 when there is none
    bool inFirst = true;
    while (i < b.size()) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c >= 0x40 && c <= 0x7e) break;
        if (c < 0x20 || c > 0x3f) return Step::drop(i);  // not part of a sequence
        if (c >= '0' && c <= '9') {
            if (inFirst && first < 1000) first = (first < 0 ? 0 : first * 10) + (c - '0');
        } else {
            inFirst = false;
        }
        if (i + 1 >= kMaxSequence) return Step::drop(i + 1);
        ++i;
    }
    if (i >= b.size()) return Step::needMore();
    const char final = b[i];
    const std::size_t length = i + 1;
    if (final == '~') {
        if (auto key = tildeKey(first)) return Step::of(length, *key);
        return Step::drop(length);
    }
    if (auto key = letterKey(final)) return Step::of(length, *key);
    return Step::drop(length);
}

// ESC O final, optionally with a modifier digit before the final.
Step decodeSs3(std::string_view b) {
    std::size_t i = 2;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9' && i < 4) ++i;
    if (i >= b.size()) return Step::needMore();
    const char final = b[i];
    // A byte that cannot end the sequence is a key of its own, as in CSI.
    if (final < 0x40 || final > 0x7e) return Step::drop(i);
    if (final == 'M') return Step::of(i + 1, Key::enter());  // keypad Enter
    if (auto key = letterKey(final)) return Step::of(i + 1, *key);
    return Step::drop(i + 1);
}

// A typed character above ASCII as keys: its code page 437 byte, or the
// bytes of its transliteration, each key telling how many are still to come.
std::optional<std::vector<Key>> characterKeys(char32_t c, const Transliteration& transliteration) {
    // A typed picture character such as U+263C must not arrive as a control
    // byte: only code page 437's text bytes count.
    if (const auto byte = charset::ownCp437Byte(c)) {
        return std::vector<Key>{Key::plain(static_cast<std::uint8_t>(*byte))};
    }
    if (!transliteration) return std::nullopt;
    const std::optional<std::string> bytes = transliteration(c);
    if (!bytes || bytes->empty()) return std::nullopt;
    std::vector<Key> keys;
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        Key key = Key::plain(static_cast<std::uint8_t>((*bytes)[i]));
        key.following =
            static_cast<std::uint8_t>(std::min<std::size_t>(bytes->size() - 1 - i, 255));
        keys.push_back(key);
    }
    return keys;
}

// One byte below 0x80 that is not the start of an escape sequence.
Step decodeAscii(std::string_view b) {
    const auto c = static_cast<unsigned char>(b[0]);
    switch (c) {
        case 13:
            // CR LF from a paste is one line end.
            return Step::of(b.size() > 1 && b[1] == '\n' ? 2 : 1, Key::enter());
        case 10:
            return Step::of(1, Key::enter());
        case 8:
        case 127:
            return Step::of(1, Key::backspace());
        case 9:
            return Step::of(1, Key{9, scan::kTab, 0});
        case 0:
            return Step::drop(1);  // would read as an extended key
        default:
            return Step::of(1, Key::plain(c));
    }
}

// A character of the set at the front, starting with a byte above ASCII
// (UTF-8 when there is no decoder).
Step decodeCharacter(std::string_view b, std::optional<charset::CharsetDecoder>& charset,
                     const Transliteration& transliteration) {
    const text::Utf8Character c = charset ? charset->decode(b) : text::decodeUtf8(b);
    if (c.status == text::Utf8Character::Status::Incomplete) return Step::needMore();
    if (c.status == text::Utf8Character::Status::Invalid) return Step::refuse(c.length);
    // Control characters of the upper half (C1) are no typed characters.
    if (c.value < 0xA0) return Step::drop(c.length);
    if (auto keys = characterKeys(c.value, transliteration)) return Step::of(c.length, *keys);
    return Step::refuse(c.length);
}

Step decodeFront(std::string_view b, std::optional<charset::CharsetDecoder>& charset,
                 const Transliteration& transliteration) {
    const auto c = static_cast<unsigned char>(b[0]);
    if (c >= 0x80) return decodeCharacter(b, charset, transliteration);
    if (c != kEsc) return decodeAscii(b);
    if (b.size() < 2) return Step::needMore();
    if (b[1] == '[') return b.size() < 3 ? Step::needMore() : decodeCsi(b);
    if (b[1] == 'O') return b.size() < 3 ? Step::needMore() : decodeSs3(b);
    // Esc followed by anything else is the Esc key; what follows is decoded
    // on its own (Esc and a letter typed quickly, or sent in one write).
    return Step::of(1, Key::escape());
}

}  // namespace

KeyDecoder::KeyDecoder(std::string_view charset, Transliteration transliteration)
    : transliteration_(std::move(transliteration)) {
    if (!charset::isUtf8Charset(charset)) charset_.emplace(charset);
}

void KeyDecoder::feed(std::string_view bytes) {
    partial_.append(bytes);
    decode();
}

void KeyDecoder::decode() {
    std::size_t used = 0;
    while (used < partial_.size()) {
        const Step step =
            decodeFront(std::string_view(partial_).substr(used), charset_, transliteration_);
        if (step.kind == Step::Kind::NeedMore) break;
        if (step.kind == Step::Kind::Refuse) ++refused_;
        keys_.insert(keys_.end(), step.keys.begin(), step.keys.end());
        used += step.length;
    }
    partial_.erase(0, used);
    // The bytes decoded may have been a password.
    text::wipeSpare(partial_);
}

void KeyDecoder::flushPending() {
    if (partial_.empty()) return;
    // The bytes were typed, not sent as one sequence: an Esc key, then the
    // rest as keys of their own. An unfinished character is refused.
    std::string rest = std::move(partial_);
    const text::WipeOnExit wipeRest(rest);
    partial_.clear();
    std::size_t start = 0;
    if (rest[0] == kEsc) {
        keys_.push_back(Key::escape());
        start = 1;
    }
    bool unfinished = false;
    for (std::size_t i = start; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if (c >= 0x80) {
            unfinished = true;
            continue;
        }
        if (c == kEsc) {
            keys_.push_back(Key::escape());
            continue;
        }
        const Step step = decodeAscii(std::string_view(rest).substr(i, 1));
        keys_.insert(keys_.end(), step.keys.begin(), step.keys.end());
    }
    if (unfinished) ++refused_;
}

int KeyDecoder::takeRefused() {
    return std::exchange(refused_, 0);
}

std::optional<Key> KeyDecoder::take() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace telidx::terminal
