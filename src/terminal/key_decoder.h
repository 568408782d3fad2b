// The bytes a terminal sends, and the time they came, turned into keys. Kept
// apart from the terminal so that it can be tested (the escape delay
// included, without waiting) and fuzzed.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charset/locale_charset.h"
#include "console/keys.h"

namespace telidx::terminal {

// The code page 437 bytes a typed character without a byte of its own
// becomes (its transliteration: "EUR" for €), or nullopt when it has none.
using Transliteration = std::function<std::optional<std::string>(char32_t)>;

// A string a terminal sends for a key, as its terminfo description says
// ("\x1bOx" for F10 on a VT100), and that key.
struct KeyString {
    std::string bytes;
    console::Key key;
};
using KeyStrings = std::vector<KeyString>;

// The terminal's own key strings first, then escape sequences for the arrows,
// Home, End, PgUp, PgDn, Ins, Del and F1-F10 in the common xterm, VT and
// linux console forms; typed characters as code page 437 bytes, composed
// first (a letter and the combining marks after it are one character); a
// lone Esc is Esc once the escape delay has passed.
class KeyDecoder {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    // How long the rest of an escape sequence may take to come after the
    // last byte of it that came; then its bytes are keys as typed.
    static constexpr std::chrono::milliseconds kEscapeDelay{50};

    // Characters in UTF-8, refused where code page 437 has no byte for
    // them; the common key forms only.
    KeyDecoder() = default;
    // Characters as a terminal that speaks the named character set (the
    // locale's) types them (charset::typedCharset), refused where code page
    // 437 has no byte for them and the transliteration gives none. A
    // transliteration of several bytes becomes as many keys, each telling
    // how many of them are still to come (Key::following). Of the key
    // strings, those that start with Esc count: a control byte (Backspace
    // as ^H or DEL) means what it always does. Throws std::runtime_error
    // when the C library does not know the set.
    explicit KeyDecoder(std::string_view terminalCharset, Transliteration transliteration = {},
                        KeyStrings keyStrings = {});

    // Bytes that came at the time given; the keys they finish can be taken.
    void feed(std::string_view bytes, TimePoint now);
    // The next key. Bytes held for the rest of a sequence that has not come
    // by the deadline are keys as typed by now (a lone Esc is Esc).
    std::optional<console::Key> take(TimePoint now);
    // When the bytes held become keys as typed; nullopt when none are held.
    std::optional<TimePoint> deadline() const;
    // Drops what was typed ahead: the keys not taken and the bytes held. A
    // combining mark typed next has no letter to go with.
    void discard();
    // How many typed characters were refused since the last call: bytes that
    // are no character of the set, and characters with no code page 437 form.
    int takeRefused();

  private:
    // A typed character, the keys it became and how many of them (the last
    // ones in the queue) have not been taken yet.
    struct Typed {
        std::u32string characters;  // as typed: its letter and the marks composed with it
        std::vector<console::Key> keys;
        std::size_t queued = 0;
    };

    // Decodes what is held; pastDeadline: the rest of what is unfinished
    // will not come.
    void decode(bool pastDeadline);
    void typeCharacter(char32_t c);
    // Composes a combining mark with the character typed before it; false
    // when they make no character that code page 437 can take.
    bool composeMark(char32_t mark);
    void replaceLastTyped(std::vector<console::Key> keys);

    charset::TypedCharacterDecoder characters_;
    Transliteration transliteration_;
    KeyStrings keyStrings_;
    std::string held_;      // the start of a sequence or character whose rest is to come
    TimePoint lastByte_{};  // when the last bytes of what is held came
    std::deque<console::Key> keys_;
    std::optional<Typed> lastTyped_;  // the character typed last, while a mark may follow
    int refused_ = 0;
};

}  // namespace telidx::terminal
