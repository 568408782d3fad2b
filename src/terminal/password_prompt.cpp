// Reading a secret from a terminal in non-canonical mode with echo off.
#include "terminal/password_prompt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/writes.h"
#include "text/secret.h"

namespace telidx::terminal {
namespace {

constexpr std::size_t kLongestSecret = 1024;
constexpr char kInterrupt = 3;
constexpr char kEndOfText = 4;
constexpr char kKill = 21;  // Ctrl-U

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void eraseLastCharacter(std::string& text) {
    while (!text.empty() && isContinuationByte(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
}

void writeText(int fd, std::string_view text) {
    posix::writeAll(fd, text);  // a terminal that is gone shows nothing more
}

}  // namespace

std::optional<NoEchoTerminal> NoEchoTerminal::open() {
    posix::UniqueFd terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!terminal.valid()) return std::nullopt;
    return onDescriptor(std::move(terminal));
}

std::optional<NoEchoTerminal> NoEchoTerminal::onDescriptor(posix::UniqueFd terminal) {
    if (!terminal.valid()) return std::nullopt;
    std::optional<posix::TerminalModes> modes =
        posix::TerminalModes::read(terminal.get(), TCSAFLUSH);
    if (!modes || !modes->apply(posix::hiddenTypingModes(modes->original()), TCSAFLUSH)) {
        return std::nullopt;
    }
    return NoEchoTerminal(std::move(terminal), std::move(*modes));
}

NoEchoTerminal::NoEchoTerminal(posix::UniqueFd terminal, posix::TerminalModes modes)
    : terminal_(std::move(terminal)), modes_(std::move(modes)) {}

std::optional<std::string> NoEchoTerminal::readSecret(std::string_view prompt) {
    writeText(terminal_.get(), prompt);
    std::string secret;
    secret.reserve(kLongestSecret);  // no reallocation leaves copies behind
    text::WipeOnExit wipe(secret);
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(terminal_.get(), &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == kInterrupt || (c == kEndOfText && secret.empty())) {
            writeText(terminal_.get(), "\n");
            return std::nullopt;
        }
        if (c == '\r' || c == '\n') break;
        if (c == 127 || c == '\b') {
            eraseLastCharacter(secret);
        } else if (c == kKill) {
            text::wipe(secret);
        } else if (static_cast<unsigned char>(c) >= 0x20 && secret.size() < kLongestSecret) {
            secret.push_back(c);
        }
    }
    writeText(terminal_.get(), "\n");
    std::string typed = secret;  // the copy leaves; the working text is wiped
    return typed;
}

std::optional<std::string> askPasswordOnTerminal(std::string_view prompt) {
    std::optional<NoEchoTerminal> terminal = NoEchoTerminal::open();
    if (!terminal) return std::nullopt;
    return terminal->readSecret(prompt);
}

}  // namespace telidx::terminal
