// Reading a secret from a terminal in non-canonical mode with echo off,
// waiting in poll() on the terminal and on the signals that end it.
#include "terminal/password_prompt.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "posix/signal_block.h"
#include "posix/writes.h"
#include "text/secret.h"
#include "text/utf8.h"

namespace telidx::terminal {
namespace {

constexpr std::size_t kLongestSecret = 1024;
// Longer than any character of a set iconv knows.
constexpr std::size_t kLongestCharacter = 8;
// What a character takes at most in UTF-8.
constexpr std::size_t kLongestUtf8 = 4;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

void eraseLastCharacter(std::string& text) {
    while (!text.empty() && isContinuationByte(text.back())) text.pop_back();
    if (!text.empty()) text.pop_back();
}

void writeText(int fd, std::string_view text) {
    posix::writeAll(fd, text);  // a terminal that is gone shows nothing more
}

// Whether the byte is the terminal's key for the given control character
// (stty intr, quit, erase, kill, eof).
bool isKey(const termios& modes, int index, char byte) {
    const cc_t key = modes.c_cc[index];
    return key != _POSIX_VDISABLE && static_cast<cc_t>(byte) == key;
}

}  // namespace

std::optional<NoEchoTerminal> NoEchoTerminal::open(std::string_view charset) {
    posix::UniqueFd terminal(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!terminal.valid()) return std::nullopt;
    return onDescriptor(std::move(terminal), charset);
}

std::optional<NoEchoTerminal> NoEchoTerminal::onDescriptor(posix::UniqueFd terminal,
                                                           std::string_view charset) {
    if (!terminal.valid()) return std::nullopt;
    // Every signal that would end the program while its typing is hidden.
    posix::CaughtSignals signals(posix::kTerminationSignals);
    std::optional<posix::TerminalModes> modes =
        posix::TerminalModes::read(terminal.get(), TCSAFLUSH);
    if (!modes || !modes->apply(posix::hiddenTypingModes(modes->original()), TCSAFLUSH)) {
        return std::nullopt;
    }
    return NoEchoTerminal(std::move(terminal), std::move(signals), std::move(*modes), charset);
}

NoEchoTerminal::NoEchoTerminal(posix::UniqueFd terminal, posix::CaughtSignals signals,
                               posix::TerminalModes modes, std::string_view charset)
    : terminal_(std::move(terminal)),
      signals_(std::move(signals)),
      modes_(std::move(modes)),
      characters_(charset) {}

std::optional<std::string> NoEchoTerminal::readSecret(std::string_view prompt) {
    writeText(terminal_.get(), prompt);
    // Buffers of their full size at once: no reallocation leaves copies
    // behind, and every one is wiped.
    std::string secret;
    secret.reserve(kLongestSecret);
    const text::WipeOnExit wipeSecret(secret);
    std::string pending;  // the start of a character whose rest is to come
    pending.reserve(kLongestCharacter);
    const text::WipeOnExit wipePending(pending);
    Typing typing = Typing::Goes;
    while (typing == Typing::Goes) {
        char byte = 0;
        typing = readByte(byte) ? type(byte, secret, pending) : Typing::Cancelled;
        byte = 0;
    }
    writeText(terminal_.get(), "\n");
    if (typing == Typing::Cancelled) return std::nullopt;
    // The one copy that leaves, made in the caller's own object: a string
    // moved from would keep a short text in its inner buffer, unwiped.
    std::optional<std::string> typed(std::in_place, secret);
    return typed;
}

bool NoEchoTerminal::readByte(char& byte) {
    std::array<pollfd, 2> fds{{{terminal_.get(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}}};
    const nfds_t count = signals_.fd() >= 0 ? 2 : 1;
    for (;;) {
        if (::poll(fds.data(), count, -1) < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            endingSignal_ = signals_.take();
            if (endingSignal_ != 0) return false;
        }
        if (fds[0].revents == 0) continue;
        const ssize_t got = ::read(terminal_.get(), &byte, 1);
        if (got == 1) return true;
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return false;  // the terminal is gone
    }
}

NoEchoTerminal::Typing NoEchoTerminal::type(char byte, std::string& secret, std::string& pending) {
    const termios& keys = modes_.original();
    if (isControl(static_cast<unsigned char>(byte))) {
        // No character goes on with a control byte: one begun is refused.
        if (!pending.empty()) {
            text::wipe(pending);
            writeText(terminal_.get(), "\a");
        }
        if (isKey(keys, VINTR, byte) || isKey(keys, VQUIT, byte)) {
            endingSignal_ = SIGINT;
            return Typing::Cancelled;
        }
        if (byte == '\r' || byte == '\n') return Typing::Done;
        if (isKey(keys, VERASE, byte) || byte == 0x7F || byte == '\b') {
            eraseLastCharacter(secret);
        } else if (isKey(keys, VKILL, byte)) {
            text::wipe(secret);
        } else if (isKey(keys, VEOF, byte) && secret.empty()) {
            return Typing::Cancelled;
        }
        return Typing::Goes;
    }
    pending.push_back(byte);
    while (!pending.empty()) {
        const text::Utf8Character c = characters_.decode(pending);
        if (c.status == text::Utf8Character::Status::Incomplete &&
            pending.size() < kLongestCharacter) {
            break;
        }
        if (c.status != text::Utf8Character::Status::Complete) {
            pending.erase(0, std::max<std::size_t>(c.length, 1));
            writeText(terminal_.get(), "\a");
            continue;
        }
        pending.erase(0, c.length);
        // Controls of the upper half (C1) are no typed characters.
        if ((c.value < 0x80 || c.value >= 0xA0) && secret.size() + kLongestUtf8 <= kLongestSecret) {
            text::appendUtf8(secret, c.value);
        }
    }
    return Typing::Goes;
}

std::optional<std::string> askPasswordOnTerminal(std::string_view prompt) {
    std::optional<std::string> typed;
    int endingSignal = 0;
    {
        std::optional<NoEchoTerminal> terminal = NoEchoTerminal::open(charset::localeCharset());
        if (!terminal) return std::nullopt;
        typed = terminal->readSecret(prompt);
        endingSignal = terminal->endingSignal();
    }  // the terminal's modes are back, its signals as they were
    if (endingSignal != 0) posix::endAsSignal(endingSignal);
    return typed;
}

}  // namespace telidx::terminal
