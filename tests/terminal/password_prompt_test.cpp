// The no-echo prompt on a pseudo-terminal: what is typed never shows, the
// editing keys work, and the terminal's modes come back.
#include "terminal/password_prompt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <vector>

namespace telidx::terminal {
namespace {

using posix::UniqueFd;

// A pseudo-terminal pair: the test types on the master side, the prompt
// reads the slave side.
struct PseudoTerminal {
    PseudoTerminal() {
        int masterFd = -1;
        int slaveFd = -1;
        if (::openpty(&masterFd, &slaveFd, nullptr, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        master.reset(masterFd);
        slave.reset(slaveFd);
    }

    void type(std::string_view keys) const {
        ASSERT_EQ(::write(master.get(), keys.data(), keys.size()),
                  static_cast<ssize_t>(keys.size()));
    }

    // What the program wrote to the terminal so far; it is all there,
    // since the prompt has returned.
    std::string shown() const {
        const int flags = ::fcntl(master.get(), F_GETFL);
        ::fcntl(master.get(), F_SETFL, flags | O_NONBLOCK);
        std::string text;
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(master.get(), buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        ::fcntl(master.get(), F_SETFL, flags);
        return text;
    }

    tcflag_t localModes() const {
        termios modes{};
        ::tcgetattr(slave.get(), &modes);
        return modes.c_lflag;
    }

    UniqueFd master;
    UniqueFd slave;
};

std::optional<std::string> typedAt(PseudoTerminal& pty, std::string_view keys) {
    std::optional<NoEchoTerminal> terminal =
        NoEchoTerminal::onDescriptor(UniqueFd(::dup(pty.slave.get())));
    if (!terminal) {
        ADD_FAILURE() << "not taken as a terminal";
        return std::nullopt;
    }
    pty.type(keys);
    return terminal->readSecret("Password: ");
}

TEST(PasswordPrompt, WhatIsTypedIsReadButNeverShown) {
    const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases{
        {"secret\r", "secret"},
        {"se\x7F"
         "cret\n",
         "scret"},
        {"abc\x15xy\r", "xy"},
        {"Ø\x7F"
         "a\b"
         "b\r",
         "b"},
        {"\xC3\x98l\r", "Øl"},
        {"\r", ""},
        {"abc\x03", std::nullopt},
        {"\x04", std::nullopt},
        {"a\x04"
         "b\r",
         "ab"},
    };
    for (const auto& [keys, expected] : cases) {
        PseudoTerminal pty;
        const tcflag_t before = pty.localModes();
        ASSERT_TRUE(before & ECHO);
        EXPECT_EQ(typedAt(pty, keys), expected) << keys;
        EXPECT_EQ(pty.shown(), "Password: \r\n") << keys;
        EXPECT_EQ(pty.localModes(), before) << "modes not restored after " << keys;
    }
}

TEST(PasswordPrompt, ATerminalThatGoesAwayEndsThePrompt) {
    PseudoTerminal pty;
    std::optional<NoEchoTerminal> terminal =
        NoEchoTerminal::onDescriptor(UniqueFd(::dup(pty.slave.get())));
    ASSERT_TRUE(terminal);
    pty.type("half");
    pty.master.reset();
    EXPECT_EQ(terminal->readSecret("Password: "), std::nullopt);
}

TEST(PasswordPrompt, OnlyATerminalIsTaken) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd writeEnd(ends[1]);
    EXPECT_FALSE(NoEchoTerminal::onDescriptor(UniqueFd(ends[0])));
}

}  // namespace
}  // namespace telidx::terminal
