// The terminal backend: shows the screen model in a real terminal, drawn
// with the terminal's terminfo description (the ncurses terminal database),
// and turns what the terminal sends into keys.
//
// - Text and keys are in the locale's character set. In UTF-8 glyphs are
//   drawn as their Unicode characters; in any other set letters are sent in
//   it and lines and blocks come from the terminal's line drawing set, else
//   plain ASCII, never a byte 0x80-0x9F. A typed character code page 437
//   has no byte for arrives as its transliteration; one with none rings the
//   bell.
// - DOS colours map to the ANSI order; with 16 or more colours 8-15 are the
//   bright colours, with 8 bright foregrounds use bold; blink where the
//   terminal has it.
// - Every byte comes from the terminfo entry of TERM (but the request to
//   grow, which no capability names). Only changed cells are sent, and
//   only when the program waits, by the cheapest route ScreenWriter finds:
//   in place, after the terminal's own scroll, or after a clear.
// - A terminal of 24 rows shows a window of 24 rows on the screen
//   (console::ScreenWindow). One smaller than 80x24 is first asked to grow
//   to 80x25, then gets a short notice, which says that Ctrl-C quits, until
//   it is resized; a resize redraws the model.
// - The last screen stays visible after the program ends, with the cursor
//   below it: on leaving the terminal's alternate screen it is written to
//   the normal one.
// - The terminal is restored on exit, on the termination signals (which
//   surface as Terminated from the next wait: SIGTERM, SIGHUP, SIGINT and
//   the interrupt and quit keys, SIGQUIT and the others whose own action
//   ends a process), on crash signals and while the suspend key has the
//   process stopped.
#pragma once

#include <memory>
#include <optional>

#include "console/terminal.h"

namespace telidx::terminal {

class TerminfoTerminal final : public console::Terminal {
  public:
    // Takes over the terminal on standard input and output.
    TerminfoTerminal();
    ~TerminfoTerminal() override;
    TerminfoTerminal(const TerminfoTerminal&) = delete;
    TerminfoTerminal& operator=(const TerminfoTerminal&) = delete;

    void present(const console::Screen& screen) override;
    std::optional<console::Key> readKey(console::Wait wait) override;
    std::optional<console::Key> readKeyOrInput(int fd, std::chrono::milliseconds timeout) override;
    void discardTypeahead() override;
    void bell() override;
    void checkTerminated() override;
    void finish(const console::Screen& screen) override;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
}  // namespace telidx::terminal
