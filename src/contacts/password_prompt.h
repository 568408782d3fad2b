// A password typed at the terminal without echo, for the command line. The
// terminal's own modes are put back when the prompt's value goes, however
// the scope is left; Ctrl-C arrives as a key rather than a signal, so that
// the modes are put back before the program ends.
#pragma once

#include <termios.h>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix.h"

namespace telidx::contacts {

class NoEchoTerminal {
  public:
    // The controlling terminal, /dev/tty; nullopt when there is none.
    static std::optional<NoEchoTerminal> open();
    // Any terminal; nullopt when the descriptor is not one.
    static std::optional<NoEchoTerminal> onDescriptor(platform::posix::UniqueFd terminal);

    NoEchoTerminal(NoEchoTerminal&& other) noexcept;
    NoEchoTerminal& operator=(NoEchoTerminal&&) = delete;
    NoEchoTerminal(const NoEchoTerminal&) = delete;
    NoEchoTerminal& operator=(const NoEchoTerminal&) = delete;
    ~NoEchoTerminal();

    // Writes the prompt and reads one line: Enter ends it, Backspace takes
    // back a character, Ctrl-U the whole line. nullopt for Ctrl-C, for
    // Ctrl-D on an empty line and when the terminal goes away.
    std::optional<std::string> readSecret(std::string_view prompt);

  private:
    NoEchoTerminal(platform::posix::UniqueFd terminal, const termios& saved);
    platform::posix::UniqueFd terminal_;
    termios saved_{};
    bool restore_ = true;
};

// The prompt on /dev/tty; nullopt when there is no terminal or the typing
// was cancelled.
std::optional<std::string> askPasswordOnTerminal(std::string_view prompt);

}  // namespace telidx::contacts
