// The bytes a terminal sends, turned into keys. Kept apart from the terminal
// so that it can be tested and fuzzed.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "charset/locale_charset.h"
#include "console/keys.h"

namespace telidx::terminal {

// The code page 437 bytes a typed character without a byte of its own
// becomes (its transliteration: "EUR" for €), or nullopt when it has none.
using Transliteration = std::function<std::optional<std::string>(char32_t)>;

// Escape sequences for the arrows, Home, End, PgUp, PgDn, Ins, Del and
// F1-F10 in the common xterm, VT and linux console forms; typed characters
// as code page 437 bytes; a lone Esc is Esc.
class KeyDecoder {
  public:
    // Characters in UTF-8, refused where code page 437 has no byte for them.
    KeyDecoder() = default;
    // Characters in the named character set (the locale's), refused where
    // code page 437 has no byte for them and the transliteration gives none.
    // A transliteration of several bytes becomes as many keys, each telling
    // how many of them are still to come (Key::following). Throws
    // std::runtime_error when the C library does not know the set.
    explicit KeyDecoder(std::string_view charset, Transliteration transliteration = {});

    // Feeds bytes; decoded keys can then be taken.
    void feed(std::string_view bytes);
    // A partial sequence older than the escape delay is flushed as typed
    // (a lone Esc becomes the Esc key).
    void flushPending();
    bool hasPartial() const { return !partial_.empty(); }
    std::optional<console::Key> take();
    // How many typed characters were refused since the last call: bytes that
    // are no character of the set, and characters with no code page 437 form.
    int takeRefused();

  private:
    void decode();

    std::optional<charset::CharsetDecoder> charset_;  // none: UTF-8
    Transliteration transliteration_;
    std::string partial_;
    std::deque<console::Key> keys_;
    int refused_ = 0;
};

}  // namespace telidx::terminal
