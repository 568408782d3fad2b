// A password typed at the terminal without echo, for the command line. The
// terminal's own modes are put back when the prompt's value goes, however
// the scope is left; Ctrl-C arrives as a key rather than a signal, so that
// the modes are put back before the program ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "posix/descriptors.h"
#include "posix/terminal_modes.h"

namespace telidx::terminal {

class NoEchoTerminal {
  public:
    // The controlling terminal, /dev/tty; nullopt when there is none.
    static std::optional<NoEchoTerminal> open();
    // Any terminal; nullopt when the descriptor is not one.
    static std::optional<NoEchoTerminal> onDescriptor(posix::UniqueFd terminal);

    NoEchoTerminal(NoEchoTerminal&& other) noexcept = default;
    NoEchoTerminal& operator=(NoEchoTerminal&&) = delete;

    // Writes the prompt and reads one line: Enter ends it, Backspace takes
    // back a character, Ctrl-U the whole line. nullopt for Ctrl-C, for
    // Ctrl-D on an empty line and when the terminal goes away.
    std::optional<std::string> readSecret(std::string_view prompt);

  private:
    NoEchoTerminal(posix::UniqueFd terminal, posix::TerminalModes modes);
    posix::UniqueFd terminal_;
    posix::TerminalModes modes_;  // after the descriptor: put back before it closes
};

// The prompt on /dev/tty; nullopt when there is no terminal or the typing
// was cancelled.
std::optional<std::string> askPasswordOnTerminal(std::string_view prompt);

}  // namespace telidx::terminal
