// The terminal backend: shows the screen model in a real terminal, drawn
// with the terminal's terminfo description (the ncurses terminal database),
// and turns what the terminal sends into keys.
//
// - Glyphs are drawn as their Unicode characters; typed Unicode characters
//   become code page 437 bytes (those with no such byte are ignored).
// - DOS colours map to the ANSI order; with 16 or more colours 8-15 are the
//   bright colours, with 8 bright foregrounds use bold; blink where the
//   terminal has it.
// - Only changed cells are sent, and only when the program waits; the
//   colours and the cursor last sent are remembered, and a scroll of the
//   model reaches the terminal as its own scroll.
// - A terminal smaller than 80x25 gets a short notice until it is resized;
//   a resize redraws the model.
// - The last screen stays visible after the program ends, with the cursor
//   below it: on leaving the terminal's alternate screen it is written to
//   the normal one.
// - The terminal is restored on exit, on SIGTERM, SIGHUP and SIGINT (which
//   surface as Terminated from the next wait) and on crash signals.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal.h"

namespace telidx::console {

class CursesTerminal final : public Terminal {
  public:
    // Takes over the terminal on standard input and output.
    CursesTerminal();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void present(const Screen& screen) override;
    std::optional<Key> readKey(Wait wait) override;
    void checkTerminated() override;
    void finish(const Screen& screen) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// The bytes a terminal sends, turned into keys. Kept apart from ncurses so
// that it can be tested and fuzzed: escape sequences for the arrows, Home,
// End, PgUp, PgDn, Ins, Del and F1-F10 in the common xterm, VT and linux
// console forms; UTF-8 characters as code page 437 bytes; a lone Esc is Esc.
class KeyDecoder {
  public:
    // Feeds bytes; decoded keys can then be taken.
    void feed(std::string_view bytes);
    // A partial sequence older than the escape delay is flushed as typed
    // (a lone Esc becomes the Esc key).
    void flushPending();
    bool hasPartial() const { return !partial_.empty(); }
    std::optional<Key> take();

  private:
    void decode();
    std::string partial_;
    std::deque<Key> keys_;
};

}  // namespace telidx::console
