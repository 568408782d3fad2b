// Terminal modes read, changed and put back.
#include "posix/terminal_modes.h"

#include <utility>

namespace telidx::posix {

std::optional<TerminalModes> TerminalModes::read(int fd, int restoreWhen) {
    termios original{};
    if (::tcgetattr(fd, &original) != 0) return std::nullopt;
    return TerminalModes(fd, original, restoreWhen);
}

TerminalModes::TerminalModes(int fd, const termios& original, int restoreWhen)
    : fd_(fd), original_(original), restoreWhen_(restoreWhen) {}

TerminalModes::TerminalModes(TerminalModes&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      original_(other.original_),
      restoreWhen_(other.restoreWhen_) {}

TerminalModes& TerminalModes::operator=(TerminalModes&& other) noexcept {
    if (this != &other) {
        restore();
        fd_ = std::exchange(other.fd_, -1);
        original_ = other.original_;
        restoreWhen_ = other.restoreWhen_;
    }
    return *this;
}

bool TerminalModes::apply(const termios& modes, int when) const {
    return fd_ >= 0 && ::tcsetattr(fd_, when, &modes) == 0;
}

termios keyByKeyModes(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                            ICRNL | IXON | IXOFF);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    modes.c_lflag |= ISIG;
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

termios hiddenTypingModes(termios modes) {
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

termios serialLineModes(termios modes, speed_t speed) {
    ::cfmakeraw(&modes);
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    modes.c_cflag |= CS8 | CLOCAL | CREAD | HUPCL;
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    ::cfsetispeed(&modes, speed);
    ::cfsetospeed(&modes, speed);
    return modes;
}

}  // namespace telidx::posix
