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

#include <memory>
#include <optional>

#include "console/terminal.h"

namespace telidx::terminal {

class CursesTerminal final : public console::Terminal {
  public:
    // Takes over the terminal on standard input and output.
    CursesTerminal();
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void present(const console::Screen& screen) override;
    std::optional<console::Key> readKey(console::Wait wait) override;
    void bell() override;
    void checkTerminated() override;
    void finish(const console::Screen& screen) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
}  // namespace telidx::terminal
