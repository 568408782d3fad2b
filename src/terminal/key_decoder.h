// The bytes a terminal sends, turned into keys. Kept apart from ncurses so
// that it can be tested and fuzzed.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace telidx::terminal {

// Escape sequences for the arrows, Home, End, PgUp, PgDn, Ins, Del and
// F1-F10 in the common xterm, VT and linux console forms; UTF-8 characters
// as code page 437 bytes; a lone Esc is Esc.
class KeyDecoder {
  public:
    // Feeds bytes; decoded keys can then be taken.
    void feed(std::string_view bytes);
    // A partial sequence older than the escape delay is flushed as typed
    // (a lone Esc becomes the Esc key).
    void flushPending();
    bool hasPartial() const { return !partial_.empty(); }
    std::optional<console::Key> take();

  private:
    void decode();
    std::string partial_;
    std::deque<console::Key> keys_;
};

}  // namespace telidx::terminal
