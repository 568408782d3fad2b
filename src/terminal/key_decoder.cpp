// Turns the bytes a terminal sends into keys: control bytes, the terminal's
// own key strings, escape sequences of the common terminals (xterm, VT220,
// rxvt, the linux console), and characters of the locale's set, composed,
// as code page 437 bytes.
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
    enum class Kind { Keys, Character, Drop, Refuse, NeedMore };
    Kind kind;
    std::size_t length = 0;  // bytes used (all but NeedMore)
    std::vector<Key> keys;
    char32_t character = 0;  // Character: a typed character, whose keys are still to be found

    static Step of(std::size_t length, Key k) { return {Kind::Keys, length, {k}}; }
    static Step typed(std::size_t length, char32_t c) { return {Kind::Character, length, {}, c}; }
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

// A typed character as keys: its code page 437 byte, or the bytes of its
// transliteration, each key telling how many are still to come.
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
            if (c < 0x20) return Step::of(1, Key::plain(c));  // Ctrl and a letter
            return Step::typed(1, c);
    }
}

// A character of the set at the front, starting with a byte above ASCII.
Step decodeCharacter(std::string_view b, charset::TypedCharacterDecoder& characters) {
    const text::Utf8Character c = characters.decode(b);
    if (c.status == text::Utf8Character::Status::Incomplete) return Step::needMore();
    if (c.status == text::Utf8Character::Status::Invalid) return Step::refuse(c.length);
    // Control characters of the upper half (C1) are no typed characters.
    if (c.value < 0xA0) return Step::drop(c.length);
    return Step::typed(c.length, c.value);
}

// The longest of the terminal's own key strings at the front; needMore while
// the front may still become one.
std::optional<Step> decodeKeyString(std::string_view b, const KeyStrings& keyStrings) {
    const KeyString* found = nullptr;
    bool mayBecomeOne = false;
    for (const KeyString& keyString : keyStrings) {
        if (b.starts_with(keyString.bytes)) {
            if (!found || keyString.bytes.size() > found->bytes.size()) found = &keyString;
        } else if (std::string_view(keyString.bytes).starts_with(b)) {
            mayBecomeOne = true;
        }
    }
    if (found) return Step::of(found->bytes.size(), found->key);
    if (mayBecomeOne) return Step::needMore();
    return std::nullopt;
}

Step decodeFront(std::string_view b, charset::TypedCharacterDecoder& characters,
                 const KeyStrings& keyStrings) {
    const auto c = static_cast<unsigned char>(b[0]);
    if (c >= 0x80) return decodeCharacter(b, characters);
    if (c != kEsc) return decodeAscii(b);
    if (auto step = decodeKeyString(b, keyStrings)) return *step;
    if (b.size() < 2) return Step::needMore();
    if (b[1] == '[') return b.size() < 3 ? Step::needMore() : decodeCsi(b);
    if (b[1] == 'O') return b.size() < 3 ? Step::needMore() : decodeSs3(b);
    // Esc followed by anything else is the Esc key; what follows is decoded
    // on its own (Esc and a letter typed quickly, or sent in one write).
    return Step::of(1, Key::escape());
}

// The key strings a decoder takes: those that start with Esc and go on.
KeyStrings escapeSequencesOf(KeyStrings keyStrings) {
    std::erase_if(keyStrings, [](const KeyString& keyString) {
        return keyString.bytes.size() < 2 || keyString.bytes[0] != kEsc;
    });
    return keyStrings;
}

}  // namespace

KeyDecoder::KeyDecoder(std::string_view terminalCharset, Transliteration transliteration,
                       KeyStrings keyStrings)
    : characters_(terminalCharset),
      transliteration_(std::move(transliteration)),
      keyStrings_(escapeSequencesOf(std::move(keyStrings))) {}

void KeyDecoder::feed(std::string_view bytes, TimePoint now) {
    // What was held past its deadline was typed before these bytes came.
    if (deadline() && now >= *deadline()) decode(true);
    held_.append(bytes);
    decode(false);
    if (!held_.empty()) lastByte_ = now;
}

std::optional<Key> KeyDecoder::take(TimePoint now) {
    if (deadline() && now >= *deadline()) decode(true);
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    if (lastTyped_) lastTyped_->queued = std::min(lastTyped_->queued, keys_.size());
    return key;
}

std::optional<KeyDecoder::TimePoint> KeyDecoder::deadline() const {
    if (held_.empty()) return std::nullopt;
    return lastByte_ + kEscapeDelay;
}

void KeyDecoder::discard() {
    text::wipe(held_);
    keys_.clear();
    lastTyped_.reset();
}

int KeyDecoder::takeRefused() {
    return std::exchange(refused_, 0);
}

void KeyDecoder::decode(bool pastDeadline) {
    std::size_t used = 0;
    while (used < held_.size()) {
        const std::string_view front = std::string_view(held_).substr(used);
        Step step = decodeFront(front, characters_, keyStrings_);
        if (step.kind == Step::Kind::NeedMore) {
            if (!pastDeadline) break;
            // The rest did not come: the bytes were typed, not sent as one
            // sequence. An Esc is the Esc key and what follows it keys of
            // their own; an unfinished character is refused.
            step = front[0] == kEsc ? Step::of(1, Key::escape()) : Step::refuse(front.size());
        }
        switch (step.kind) {
            case Step::Kind::Character:
                typeCharacter(step.character);
                break;
            case Step::Kind::Refuse:
                ++refused_;
                lastTyped_.reset();
                break;
            default:
                lastTyped_.reset();
                keys_.insert(keys_.end(), step.keys.begin(), step.keys.end());
                break;
        }
        used += step.length;
    }
    held_.erase(0, used);
    // The bytes decoded may have been a password.
    text::wipeSpare(held_);
}

void KeyDecoder::typeCharacter(char32_t c) {
    if (charset::isCombiningMark(c)) {
        if (!composeMark(c)) ++refused_;
        return;
    }
    std::optional<std::vector<Key>> keys = characterKeys(c, transliteration_);
    if (!keys) {
        ++refused_;
        lastTyped_.reset();
        return;
    }
    keys_.insert(keys_.end(), keys->begin(), keys->end());
    const std::size_t count = keys->size();
    lastTyped_ = Typed{std::u32string(1, c), std::move(*keys), count};
}

bool KeyDecoder::composeMark(char32_t mark) {
    if (!lastTyped_) return false;
    const std::u32string characters = lastTyped_->characters + mark;
    const std::u32string together = charset::composed(characters);
    if (together.size() != 1) return false;
    std::optional<std::vector<Key>> keys = characterKeys(together[0], transliteration_);
    if (!keys) return false;
    lastTyped_->characters = characters;
    replaceLastTyped(std::move(*keys));
    return true;
}

void KeyDecoder::replaceLastTyped(std::vector<Key> keys) {
    Typed& last = *lastTyped_;
    if (keys == last.keys) return;  // ụ is "u", as u was
    const bool someTaken = last.queued < last.keys.size();
    // Its keys still in the queue are the last ones there.
    keys_.erase(keys_.end() - static_cast<std::ptrdiff_t>(last.queued), keys_.end());
    last.keys = keys;
    last.queued = keys.size();
    // Where the reader has had some of them, the new keys say that they
    // take the old ones' place.
    if (someTaken) keys.front().replacesLast = true;
    keys_.insert(keys_.end(), keys.begin(), keys.end());
}

}  // namespace telidx::terminal
