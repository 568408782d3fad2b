// A password typed at the terminal without echo, for the command line. It
// is read in the character set the screens read typed text in (the
// locale's, UTF-8 where that is ASCII) and given as UTF-8. The terminal's
// own modes are put back when the prompt's value goes, however the scope is
// left. The terminal's interrupt and quit keys arrive as keys, and SIGTERM,
// SIGHUP, SIGQUIT and SIGINT end the wait, so that the modes are put back
// before the program ends as that signal would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "charset/locale_charset.h"
#include "posix/caught_signals.h"
#include "posix/descriptors.h"
#include "posix/terminal_modes.h"

namespace telidx::terminal {

class NoEchoTerminal {
  public:
    // The controlling terminal, /dev/tty, speaking the named character set
    // (the locale's); nullopt when there is none.
    static std::optional<NoEchoTerminal> open(std::string_view charset);
    // Any terminal; nullopt when the descriptor is not one.
    static std::optional<NoEchoTerminal> onDescriptor(posix::UniqueFd terminal,
                                                      std::string_view charset);

    NoEchoTerminal(NoEchoTerminal&& other) noexcept = default;
    NoEchoTerminal& operator=(NoEchoTerminal&&) = delete;

    // Writes the prompt and reads one line: Enter ends it, the erase key
    // (Backspace) takes back a character, the kill key (Ctrl-U) the whole
    // line; a byte that is no character of the set rings the bell. nullopt
    // for the end-of-file key (Ctrl-D) on an empty line, when the terminal
    // goes away, and when the typing was ended by a signal (endingSignal).
    std::optional<std::string> readSecret(std::string_view prompt);

    // The signal that ended the typing: one of those above, or SIGINT for
    // the interrupt and quit keys (Ctrl-C, Ctrl-\); 0 when none did.
    int endingSignal() const { return endingSignal_; }

  private:
    NoEchoTerminal(posix::UniqueFd terminal, posix::CaughtSignals signals,
                   posix::TerminalModes modes, std::string_view charset);
    // What one typed byte does: the line goes on, is done, or is cancelled.
    enum class Typing { Goes, Done, Cancelled };
    Typing type(char byte, std::string& secret, std::string& pending);
    // Waits for the next byte typed; false when the terminal is gone or a
    // signal came.
    bool readByte(char& byte);

    posix::UniqueFd terminal_;
    // Before the modes: caught while they are changed, released after.
    posix::CaughtSignals signals_;
    posix::TerminalModes modes_;  // after the descriptor: put back before it closes
    charset::TypedCharacterDecoder characters_;
    int endingSignal_ = 0;
};

// The prompt on /dev/tty; nullopt when there is no terminal or the typing
// was cancelled. A signal that ended the typing ends the program as that
// signal would, once the terminal's modes are back.
std::optional<std::string> askPasswordOnTerminal(std::string_view prompt);

}  // namespace telidx::terminal
