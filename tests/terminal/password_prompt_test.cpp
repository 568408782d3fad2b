// The no-echo prompt on a pseudo-terminal: what is typed never shows, the
// editing keys work, text is read in the locale's character set (UTF-8
// where that is ASCII), and the terminal's modes come back, also when a
// signal or the interrupt key ends the program at the prompt (a child
// process on a terminal of its own).
#include "terminal/password_prompt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace telidx::terminal {
namespace {

using posix::UniqueFd;

constexpr int kGiveUpMs = 10000;  // only so that a broken case fails instead of hanging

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

    // What the program wrote to the terminal so far and has not been read.
    std::string shown() const {
        std::string text;
        pollfd ready{master.get(), POLLIN, 0};
        char buffer[256];
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN)) {
            const ssize_t got = ::read(master.get(), buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    // Reads what the program writes until text shows.
    bool awaitShown(std::string_view text) {
        while (output.find(text) == std::string::npos) {
            pollfd ready{master.get(), POLLIN, 0};
            char buffer[256];
            if (::poll(&ready, 1, kGiveUpMs) != 1) return false;
            const ssize_t got = ::read(master.get(), buffer, sizeof buffer);
            if (got <= 0) return false;
            output.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    termios modes() const {
        termios modes{};
        ::tcgetattr(slave.get(), &modes);
        return modes;
    }

    UniqueFd master;
    UniqueFd slave;
    std::string output;
};

struct TypedCase {
    const char* name;
    const char* charset;  // the locale's
    std::string keys;
    std::optional<std::string> secret;  // UTF-8
    int endingSignal;
    int bells;
    friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class PasswordPromptTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(PasswordPromptTest, WhatIsTypedIsReadButNeverShown) {
    const TypedCase& c = GetParam();
    PseudoTerminal pty;
    const termios before = pty.modes();
    ASSERT_TRUE(before.c_lflag & ECHO);
    {
        std::optional<NoEchoTerminal> terminal =
            NoEchoTerminal::onDescriptor(UniqueFd(::dup(pty.slave.get())), c.charset);
        ASSERT_TRUE(terminal) << "not taken as a terminal";
        pty.type(c.keys);
        EXPECT_EQ(terminal->readSecret("Password: "), c.secret);
        EXPECT_EQ(terminal->endingSignal(), c.endingSignal);
    }
    EXPECT_EQ(pty.shown(), "Password: " + std::string(c.bells, '\a') + "\r\n");
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag) << "modes not restored";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PasswordPromptTest,
    ::testing::Values(
        TypedCase{"Plain", "UTF-8", "secret\r", "secret", 0, 0},
        TypedCase{"Backspace", "UTF-8",
                  "se\x7f"
                  "cret\n",
                  "scret", 0, 0},
        TypedCase{"KillKey", "UTF-8", "abc\x15xy\r", "xy", 0, 0},
        TypedCase{"BackspaceOverALetter", "UTF-8",
                  "\xc3\x98\x7f"
                  "a\b"
                  "b\r",
                  "b", 0, 0},
        TypedCase{"Utf8Letter", "UTF-8", "\xc3\x98l\r", "\xc3\x98l", 0, 0},
        TypedCase{"Empty", "UTF-8", "\r", "", 0, 0},
        TypedCase{"EndOfFileOnAnEmptyLine", "UTF-8", "\x04", std::nullopt, 0, 0},
        TypedCase{"EndOfFileWithinTheLine", "UTF-8",
                  "a\x04"
                  "b\r",
                  "ab", 0, 0},
        TypedCase{"InterruptKey", "UTF-8", "abc\x03", std::nullopt, SIGINT, 0},
        TypedCase{"QuitKey", "UTF-8", "abc\x1c", std::nullopt, SIGINT, 0},
        TypedCase{"NotUtf8", "UTF-8",
                  "a\xfc"
                  "b\r",
                  "ab", 0, 1},
        TypedCase{"UnfinishedBeforeEnter", "UTF-8", "a\xc3\r", "a", 0, 1},
        // Latin-9: its bytes are its letters.
        TypedCase{"Latin9Letter", "ISO-8859-15", "M\xfcller\r", "M\xc3\xbcller", 0, 0},
        TypedCase{"Latin9Euro", "ISO-8859-15", "\xa4\r", "\xe2\x82\xac", 0, 0},
        TypedCase{"Latin9Backspace", "ISO-8859-15", "\xfc\xfc\x7f\r", "\xc3\xbc", 0, 0},
        // ASCII (the C locale): UTF-8 is read.
        TypedCase{"AsciiReadsUtf8", "ANSI_X3.4-1968", "M\xc3\xbcller\r", "M\xc3\xbcller", 0, 0},
        TypedCase{"AsciiRefusesLatin1", "ANSI_X3.4-1968", "M\xfcller\r", "Mller", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordPrompt, ATerminalThatGoesAwayEndsThePrompt) {
    PseudoTerminal pty;
    std::optional<NoEchoTerminal> terminal =
        NoEchoTerminal::onDescriptor(UniqueFd(::dup(pty.slave.get())), "UTF-8");
    ASSERT_TRUE(terminal);
    pty.type("half");
    pty.master.reset();
    EXPECT_EQ(terminal->readSecret("Password: "), std::nullopt);
    EXPECT_EQ(terminal->endingSignal(), 0);
}

TEST(PasswordPrompt, OnlyATerminalIsTaken) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    UniqueFd writeEnd(ends[1]);
    EXPECT_FALSE(NoEchoTerminal::onDescriptor(UniqueFd(ends[0]), "UTF-8"));
}

// askPasswordOnTerminal in a child process whose controlling terminal is
// the pseudo-terminal, in the given locale; what it returns goes back over
// a pipe, then it exits with 0.
class PromptChild {
  public:
    PromptChild(PseudoTerminal& pty, const char* locale, int ignoredSignal = 0) {
        int answer[2];
        if (::pipe(answer) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(answer[0]);
            run(pty, locale, ignoredSignal, answer[1]);
        }
        ::close(answer[1]);
        answer_.reset(answer[0]);
    }
    ~PromptChild() {
        if (!reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PromptChild(const PromptChild&) = delete;
    PromptChild& operator=(const PromptChild&) = delete;

    pid_t pid() const { return pid_; }

    // The wait status once the child has ended, what it answered kept
    // (nullopt: it did not end). Its end closes the answer's pipe.
    std::optional<int> awaitEnd() {
        for (;;) {
            pollfd ready{answer_.get(), POLLIN, 0};
            if (::poll(&ready, 1, kGiveUpMs) != 1) return std::nullopt;
            char buffer[256];
            const ssize_t got = ::read(answer_.get(), buffer, sizeof buffer);
            if (got <= 0) break;
            answerText_.append(buffer, static_cast<std::size_t>(got));
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return status;
    }

    const std::string& answer() const { return answerText_; }

  private:
    [[noreturn]] static void run(PseudoTerminal& pty, const char* locale, int ignoredSignal,
                                 int answer) {
        // The program's own start turns core files off; so does this child.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setsid();
        ::ioctl(pty.slave.get(), TIOCSCTTY, 0);
        pty.master.reset();
        ::setenv("LC_ALL", locale, 1);
        if (ignoredSignal != 0) std::signal(ignoredSignal, SIG_IGN);
        const std::optional<std::string> typed = askPasswordOnTerminal("Password: ");
        const std::string text = typed ? "typed:" + *typed : "none";
        [[maybe_unused]] const ssize_t n = ::write(answer, text.data(), text.size());
        ::_exit(0);
    }

    pid_t pid_ = -1;
    UniqueFd answer_;
    std::string answerText_;
    bool reaped_ = false;
};

struct EndingCase {
    const char* name;
    int signal;        // sent from another process; 0: keys typed
    std::string keys;  // typed after the prompt shows
    int endsBy;        // the signal the program ends by
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class PasswordPromptEndingTest : public ::testing::TestWithParam<EndingCase> {};

// Today's terminal as it was found, then the end the signal gives: a shell
// reports 128 + signal (130 for the interrupt key), and a shell that does
// not reset the terminal itself (dash) leaves it usable.
TEST_P(PasswordPromptEndingTest, PutsTheModesBackThenEndsAsTheSignalWould) {
    const EndingCase& c = GetParam();
    PseudoTerminal pty;
    const termios before = pty.modes();
    PromptChild child(pty, "C.UTF-8");
    ASSERT_TRUE(pty.awaitShown("Password: "));
    EXPECT_FALSE(pty.modes().c_lflag & ECHO) << "the prompt hides what is typed";
    pty.type(c.keys);
    if (c.signal != 0) ::kill(child.pid(), c.signal);
    const std::optional<int> status = child.awaitEnd();
    ASSERT_TRUE(status) << "the child did not end";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "it exited with " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), c.endsBy);
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(child.answer(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, PasswordPromptEndingTest,
                         ::testing::Values(EndingCase{"Term", SIGTERM, "half", SIGTERM},
                                           EndingCase{"HangUp", SIGHUP, "", SIGHUP},
                                           EndingCase{"Quit", SIGQUIT, "hal", SIGQUIT},
                                           EndingCase{"InterruptFromAnotherProcess", SIGINT, "",
                                                      SIGINT},
                                           EndingCase{"UserSignal", SIGUSR1, "ha", SIGUSR1},
                                           EndingCase{"Alarm", SIGALRM, "", SIGALRM},
                                           EndingCase{"InterruptKey", 0, "half\x03", SIGINT},
                                           EndingCase{"QuitKey", 0, "\x1c", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PasswordPrompt, ASignalTheProgramIgnoresStaysIgnored) {
    PseudoTerminal pty;
    PromptChild child(pty, "C.UTF-8", SIGHUP);
    ASSERT_TRUE(pty.awaitShown("Password: "));
    ::kill(child.pid(), SIGHUP);
    pty.type("still\r");
    const std::optional<int> status = child.awaitEnd();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_EQ(child.answer(), "typed:still");
}

// The prompt reads as the screens do in the locale of the environment.
TEST(PasswordPrompt, TheLocaleOfTheEnvironmentSaysHowTypedTextIsRead) {
    struct Case {
        const char* locale;
        std::string keys;
        std::string answer;
    };
    for (const Case& c :
         {Case{"de_DE.ISO-8859-15", "Gr\xfc\xdf\r", "typed:Gr\xc3\xbc\xc3\x9f"},
          Case{"C", "Gr\xc3\xbc\xc3\x9f\r", "typed:Gr\xc3\xbc\xc3\x9f"},
          Case{"POSIX", "\xe2\x82\xac\r", "typed:\xe2\x82\xac"},
          Case{"de_DE.UTF-8", "Gr\xc3\xbc\xc3\x9f\r", "typed:Gr\xc3\xbc\xc3\x9f"}}) {
        PseudoTerminal pty;
        PromptChild child(pty, c.locale);
        ASSERT_TRUE(pty.awaitShown("Password: ")) << c.locale;
        pty.type(c.keys);
        const std::optional<int> status = child.awaitEnd();
        ASSERT_TRUE(status) << c.locale;
        EXPECT_EQ(child.answer(), c.answer) << c.locale;
    }
}

}  // namespace
}  // namespace telidx::terminal
