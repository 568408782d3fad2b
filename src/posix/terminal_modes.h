// A terminal device's modes (termios), read once, changed, and put back as
// they were when the value goes: the one owner of termios in the programs,
// for the screens' keys, the password prompt's hidden typing and the
// modem's serial line alike.
#pragma once

#include <termios.h>

#include <optional>

namespace telidx::posix {

class TerminalModes {
  public:
    // The modes the terminal on fd has now, to be put back with
    // restoreWhen (TCSANOW, TCSADRAIN or TCSAFLUSH); nullopt when fd is no
    // terminal (errno tells). The descriptor stays the caller's and must
    // outlive the value.
    static std::optional<TerminalModes> read(int fd, int restoreWhen = TCSANOW);

    TerminalModes(TerminalModes&& other) noexcept;
    TerminalModes& operator=(TerminalModes&& other) noexcept;
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;
    ~TerminalModes() { restore(); }

    int fd() const { return fd_; }
    const termios& original() const { return original_; }

    // Gives the terminal these modes; false when it refused (errno tells).
    bool apply(const termios& modes, int when = TCSANOW) const;
    // The modes read at the start, back (when: as for apply, by default as
    // read() was told); false when refused. Safe in a signal handler.
    bool restore(int when) const { return apply(original_, when); }
    bool restore() const { return restore(restoreWhen_); }

  private:
    TerminalModes(int fd, const termios& original, int restoreWhen);

    int fd_ = -1;  // -1 once moved from: nothing to put back
    termios original_{};
    int restoreWhen_ = TCSANOW;
};

// Keys one at a time as they are typed, no echo, no line editing; the
// terminal's interrupt, quit and suspend keys (stty intr, quit, susp) still
// send their signals. A line feed sent moves down without returning to
// column 1, so that it can serve as a cursor move.
termios keyByKeyModes(termios modes);

// Typing that is not shown: no echo, no line editing, and no signals from
// the keyboard (Ctrl-C arrives as a key, so that the modes are put back
// before the program ends).
termios hiddenTypingModes(termios modes);

// A modem's serial line: raw bytes, 8 data bits, no parity, one stop bit,
// no flow control, at speed, reads that never wait, and the line dropped
// when the port is closed (HUPCL: a program ended before close() still ends
// the call).
termios serialLineModes(termios modes, speed_t speed);

}  // namespace telidx::posix
