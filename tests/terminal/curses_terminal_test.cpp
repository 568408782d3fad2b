// The ncursesw backend in a real pseudo-terminal: each case runs the
// terminal in a child process on the slave side and watches the master
// side. The child reports through a pipe, so every step is ordered without
// sleeping.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "terminal/curses_terminal.h"
#include "console/screen.h"

namespace telidx::terminal {
namespace {

using console::Key;
using console::Screen;
using console::Terminated;
using console::Wait;
namespace scan = console::scan;

// The limit holds for one poll, so output that keeps arriving starts it afresh.
constexpr int kGiveUpMs = 10000;  // only so that a broken case fails instead of hanging

// What the child can do: talk to the parent over two pipes.
struct ChildLink {
    // Both ends are the child's: the write end of the report pipe and the read end of the go pipe.
    int toParent;
    int fromParent;

    // The result is stored just to satisfy the compiler's unused-result warning; a failed write
    // shows up on the parent's side as a report that does not come.
    void report(std::string_view bytes) const {
        [[maybe_unused]] const ssize_t n = ::write(toParent, bytes.data(), bytes.size());
    }
    // Blocks until go() has written a byte. End of file, when the parent has closed its end, also
    // lets the child go on.
    void awaitGo() const {
        char go;
        [[maybe_unused]] const ssize_t n = ::read(fromParent, &go, 1);
    }
};

// A child process with its own pseudo-terminal running `body`; the parent
// side reads the terminal's output and the child's reports.
class PtyChild {
  public:
    // The child runs `body` inside the constructor and leaves through _exit, so it does not come
    // back into the test; the parent returns at once with the three descriptors it needs.
    PtyChild(int rows, int columns, const std::function<void(const ChildLink&)>& body,
             const char* term = "xterm-256color") {
        // The pipes are made before the fork so that both processes inherit them; each side then
        // closes the two ends it does not use.
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("pipe");
        // The size is handed to forkpty so that it is already set when the child first asks for
        // it.
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        // forkpty starts the child in a new session with the slave as its controlling terminal and
        // standard streams, which is why resizing or closing the master reaches it as a signal.
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty");
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            ::setenv("TERM", term, 1);
            // An exception must not unwind into the child's copy of the test runner, and _exit
            // skips the exit handlers and buffered output inherited from the parent. Status 3
            // marks a body that threw, 0 one that returned.
            try {
                body(ChildLink{up[1], down[0]});
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        // With up[1] closed above, the write end is left to the child, so its end makes a read
        // here return 0, which awaitReport() turns into nullopt.
        reports_ = up[0];
        go_ = down[1];
    }
    // Kills and reaps a child that awaitExit() has not collected, so a test that stops early
    // leaves no process behind. After awaitExit() the pid may belong to another process and must
    // not be signalled.
    ~PtyChild() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        ::close(reports_);
        ::close(go_);
    }
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    pid_t pid() const { return pid_; }
    int master() const { return master_; }
    const std::string& output() const { return output_; }
    // The output since the last call.
    std::string takeOutput() {
        // Advancing taken_ makes the next call, and awaitOutput(), start after this text, while
        // output() still gives the whole run.
        std::string taken = output_.substr(taken_);
        taken_ = output_.size();
        return taken;
    }

    // A failed ASSERT returns from this function alone; the calling test is marked failed but
    // carries on.
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // One byte releases one awaitGo(). It waits in the pipe, so calling this before the child gets
    // there loses nothing.
    void go() const { ASSERT_EQ(::write(go_, "g", 1), 1); }
    // The terminal goes away: the child's side of it hangs up.
    void hangUp() {
        ::close(master_);
        // poll() skips a negative descriptor, so awaitReport() can go on watching the report pipe,
        // and awaitExit() goes straight to waitpid.
        master_ = -1;
    }

    // Reads terminal output until the child reports `count` bytes; then takes
    // what the terminal already holds. nullopt when the child ended first.
    std::optional<std::string> awaitReport(std::size_t count = 1) {
        std::string report;
        while (report.size() < count) {
            // The terminal is watched along with the reports because a child whose output nobody
            // reads would block once the terminal's buffer is full, and so would not get to its
            // report.
            pollfd fds[2] = {{master_, POLLIN, 0}, {reports_, POLLIN, 0}};
            if (::poll(fds, 2, kGiveUpMs) <= 0) return std::nullopt;
            if (fds[0].revents & POLLIN) readTerminal();
            // A hang-up counts as readable here: reports still in the pipe are read first, then
            // read returns 0 and the wait ends with nullopt.
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                char buffer[64];
                // With a count of 1 a single byte is read, which leaves a later report in the pipe
                // for the next call.
                const ssize_t n = ::read(reports_, buffer, std::min(sizeof buffer, count));
                if (n <= 0) return std::nullopt;
                report.append(buffer, static_cast<std::size_t>(n));
            }
        }
        // Output and reports travel separately, so the report can be seen while output written
        // before it is still unread.
        drainTerminal();
        return report;
    }

    // Reads terminal output until `text` shows in what was not yet taken.
    bool awaitOutput(std::string_view text) {
        // The search starts again at taken_ after each read, so text split over two reads is
        // found. It does not mark the text as taken.
        while (output_.find(text, taken_) == std::string::npos) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, kGiveUpMs) <= 0 || !readTerminal()) return false;
        }
        return true;
    }

    // Reads the terminal until the child has closed it, then its exit status.
    int awaitExit() {
        // Output is read to the end first, since a child blocked on a full terminal could not
        // exit. Once the slave side is closed, read on the master fails (EIO on Linux) and ends
        // the loop.
        while (master_ >= 0) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, kGiveUpMs) <= 0 || !readTerminal()) break;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // From here on the pid is no longer ours, and the destructor must leave it alone.
        reaped_ = true;
        // Death by a signal is given as a shell does, 128 plus its number: SIGSEGV, 11 on Linux,
        // gives 139.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    // Blocks when nothing is there, so callers poll first. False means end of file or an error,
    // which is how a closed slave side shows.
    bool readTerminal() {
        char buffer[65536];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    void drainTerminal() {
        pollfd fd{master_, POLLIN, 0};
        // The timeout of 0 takes what is there now and does not wait for more.
        while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) && readTerminal()) {
        }
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int reports_ = -1;
    int go_ = -1;
    bool reaped_ = false;
    std::string output_;
    // Index in output_ of the first byte that takeOutput() has not yet returned.
    std::size_t taken_ = 0;
};

Screen screenWith(int row, int column, std::string_view text) {
    Screen screen;
    screen.setColor(10, 0);
    screen.locate(row, column);
    screen.printText(text);
    return screen;
}

// Whether a select-graphic-rendition sequence in `text` sets attribute
// `code` (alone or among others, as "\x1b[0;1;5m").
bool hasAttribute(const std::string& text, int code) {
    // Allowing just digits and semicolons before the "m" keeps out other sequences, such as the
    // cursor's "\x1b[?25l".
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sgr);
         it != std::sregex_iterator(); ++it) {
        std::stringstream codes((*it)[1].str());
        std::string one;
        // Whole codes are compared, so looking for 1 does not match 31 or 10.
        while (std::getline(codes, one, ';')) {
            if (one == std::to_string(code)) return true;
        }
    }
    return false;
}

// A key as three bytes, for the report pipe.
std::string encode(const Key& key) {
    // The fixed length lets the parent work out its count: six keys are 18 bytes. Characters above
    // 127 turn negative where char is signed, but expected and reported keys go through the same
    // cast.
    return std::string{static_cast<char>(key.character), static_cast<char>(key.scanCode),
                       static_cast<char>(key.flags)};
}

TEST(CursesTerminalTest, TypedBytesArriveAsKeys) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        CursesTerminal terminal;
        terminal.present(screenWith(1, 1, "READY"));
        link.report("r");
        for (int i = 0; i < 6; ++i) link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    // The bytes are typed after the report because a terminal still in its default line mode would
    // treat 0x7F as an erase and turn \r into a newline.
    ASSERT_TRUE(child.awaitReport());
    // The Down key split over two writes; a lone Esc last, which only the
    // escape delay can end.
    child.type("a\x1b[");
    // "B" completes the Down key begun above; then come é in UTF-8, which must arrive as code page
    // 437's 130, Enter, Backspace and Esc. With the "a" that makes the six keys the child reads.
    child.type("B\xc3\xa9\r\x7f\x1b");
    const auto keys = child.awaitReport(18);
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, encode(Key::plain('a')) + encode(Key::extended(scan::kDown)) +
                         encode(Key::plain(130)) + encode(Key::enter()) + encode(Key::backspace()) +
                         encode(Key::escape()));
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(CursesTerminalTest, PollReturnsAtOnceWhenNoKeyWaits) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        CursesTerminal terminal;
        terminal.present(Screen{});
        // Nothing has been typed yet, so a Poll that blocked would keep back both this report and
        // the next.
        link.report(terminal.readKey(Wait::Poll) ? "k" : "n");
        link.report("r");
        link.awaitGo();
        // The byte typed meanwhile is there for the next Block read.
        link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    EXPECT_EQ(child.awaitReport(2), "nr");
    // Typed before go(), so the byte is already on its way when the child starts its Block read.
    child.type("z");
    child.go();
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('z')));
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(CursesTerminalTest, OnlyChangedCellsAreSent) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        CursesTerminal terminal;
        Screen screen = screenWith(7, 26, "[ ] START NEW PHONE BOOK");
        terminal.present(screen);
        link.report("1");
        link.awaitGo();
        // The same screen again: the parent expects not one byte between reports 1 and 2.
        terminal.present(screen);
        link.report("2");
        link.awaitGo();
        screen.setColor(13, 0);
        // The text starts at column 26 with "[", so column 27 is the blank between the brackets,
        // the one cell that differs.
        screen.locate(7, 27);
        screen.printText("\x0f");
        terminal.present(screen);
        link.report("3");
        link.awaitGo();
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    EXPECT_NE(child.takeOutput().find("START NEW PHONE BOOK"), std::string::npos);
    child.go();
    ASSERT_TRUE(child.awaitReport());
    EXPECT_EQ(child.takeOutput(), "");  // nothing changed, nothing sent
    child.go();
    ASSERT_TRUE(child.awaitReport());
    const std::string marker = child.takeOutput();
    EXPECT_NE(marker.find("\xe2\x98\xbc"), std::string::npos);  // U+263C
    // Room for a cursor move, a colour change and the three bytes of the glyph, but not for those
    // plus the 24 characters of the row.
    EXPECT_LE(marker.size(), 40u) << marker;
    EXPECT_EQ(marker.find("START"), std::string::npos);
    child.go();
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(CursesTerminalTest, BrightColoursAreBrightOrBoldByTheTerminalsColourCount) {
    struct Case {
        const char* term;
        // Colour 10 is 8 + 2, bright green. With enough colours it has its own code, 92; with
        // eight it is plain green, 32, made bright by bold.
        std::string brightGreen;  // how fg 10 on 0 is asked for
        bool bold;
    };
    for (const Case& c :
         {Case{"xterm-256color", "\x1b[92m", false}, Case{"xterm", "\x1b[32m", true}}) {
        PtyChild child(
            25, 80,
            [](const ChildLink& link) {
                CursesTerminal terminal;
                Screen screen;
                screen.setColor(10, 0);
                screen.printText("GREEN");
                // 28 is 16 + 12: 16 adds the blinking, 12 is bright red.
                screen.setColor(28, 1);  // 12 blinking, on blue
                screen.printText("RED");
                terminal.present(screen);
                link.report("r");
                link.awaitGo();
                terminal.finish(Screen{});
            },
            c.term);
        ASSERT_TRUE(child.awaitReport()) << c.term;
        const std::string out = child.takeOutput();
        const auto green = out.find("GREEN");
        ASSERT_NE(green, std::string::npos) << c.term;
        // The sequences that apply to a text come before it, so the checks look at what was sent
        // up to GREEN, and then between GREEN and RED.
        const std::string before = out.substr(0, green);
        EXPECT_NE(before.rfind(c.brightGreen), std::string::npos) << c.term;
        EXPECT_EQ(hasAttribute(before, 1), c.bold) << c.term;
        const std::string red = out.substr(green, out.find("RED") - green);
        EXPECT_TRUE(hasAttribute(red, 5)) << c.term;                   // blink
        EXPECT_NE(red.find("\x1b[44m"), std::string::npos) << c.term;  // DOS 1 is ANSI blue
        child.go();
        EXPECT_EQ(child.awaitExit(), 0);
    }
}

TEST(CursesTerminalTest, CursorShowsOnlyForLineInputAtTheModelsCursor) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        CursesTerminal terminal;
        Screen screen = screenWith(19, 3, "DO YOU REALLY WANT TO QUIT? ");
        terminal.present(screen);
        link.report("1");
        link.awaitGo();
        screen.setCursorVisible(true);
        // Far from the text on row 19, so the cursor must come from the screen's own position and
        // not from where drawing last ended.
        screen.locate(5, 10);
        terminal.present(screen);
        link.report("2");
        link.awaitGo();
        screen.setCursorVisible(false);
        terminal.present(screen);
        link.report("3");
        link.awaitGo();
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    EXPECT_NE(child.takeOutput().find("\x1b[?25l"), std::string::npos);  // hidden from the start
    child.go();
    ASSERT_TRUE(child.awaitReport());
    const std::string shown = child.takeOutput();
    EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos) << shown;
    // Rows and columns count from 1 in this sequence as in locate(), so 5, 10 appears unchanged.
    EXPECT_NE(shown.find("\x1b[5;10H"), std::string::npos) << ::testing::PrintToString(shown);
    child.go();
    ASSERT_TRUE(child.awaitReport());
    EXPECT_NE(child.takeOutput().find("\x1b[?25l"), std::string::npos);
    child.go();
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(CursesTerminalTest, SmallTerminalShowsNoticeUntilResized) {
    PtyChild child(10, 40, [](const ChildLink& link) {
        CursesTerminal terminal;
        terminal.present(screenWith(3, 5, "THE MODEL"));
        link.report("r");
        // The child stays in this read while the parent resizes the terminal, so the model has to
        // be drawn from within the wait, without another present().
        link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    EXPECT_TRUE(child.awaitOutput("(NOW 40 x 10)"));
    EXPECT_EQ(child.output().find("THE MODEL"), std::string::npos);
    // Marks the notice as taken, so that the search below sees just what is sent after the resize.
    child.takeOutput();

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // Setting the size on the master makes the kernel send SIGWINCH to the terminal's foreground
    // processes.
    ASSERT_EQ(::ioctl(child.master(), TIOCSWINSZ, &size), 0);
    EXPECT_TRUE(child.awaitOutput("THE MODEL"));
    child.type("q");
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('q')));
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(CursesTerminalTest, TerminalThatCannotPlaceTheCursorIsRefusedWithItsModesKept) {
    PtyChild child(
        25, 80,
        [](const ChildLink& link) {
            // Read before the constructor runs, to compare with the modes after it has thrown.
            termios before{};
            ::tcgetattr(STDIN_FILENO, &before);
            try {
                CursesTerminal terminal;
                link.report("taken");
                terminal.finish(Screen{});
                return;
            } catch (const std::runtime_error& error) {
                termios after{};
                ::tcgetattr(STDIN_FILENO, &after);
                const bool kept = after.c_lflag == before.c_lflag &&
                                  after.c_iflag == before.c_iflag &&
                                  after.c_oflag == before.c_oflag;
                // Both words have seven letters, to match the parent's count. "taken" has five, so
                // if the terminal were accepted the child's exit would end the wait with nullopt.
                link.report(kept ? "refused" : "changed");
            }
        },
        "dumb");
    EXPECT_EQ(child.awaitReport(7), "refused");
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(CursesTerminalTest, TerminationSignalEndsTheWaitAndTheModesComeBack) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        PtyChild child(25, 80, [](const ChildLink& link) {
            // The modes before the terminal takes over, which finish() has to bring back.
            termios before{};
            ::tcgetattr(STDIN_FILENO, &before);
            CursesTerminal terminal;
            terminal.present(screenWith(1, 1, "WAITING"));
            link.report("r");
            try {
                terminal.readKey(Wait::Block);
                link.report("k");
            } catch (const Terminated& terminated) {
                // The signal's number travels as one byte, so the parent can tell that the wait
                // ended for the signal it sent.
                link.report(std::string(1, static_cast<char>(terminated.signal())));
            }
            // Still raised for later waits, so nothing can wait forever.
            try {
                terminal.checkTerminated();
                link.report("-");
            } catch (const Terminated&) {
                link.report("+");
            }
            // The modes are compared after finish(), as it is what gives the terminal back.
            terminal.finish(screenWith(2, 1, "SAVED"));
            termios after{};
            ::tcgetattr(STDIN_FILENO, &after);
            const bool same = before.c_lflag == after.c_lflag && before.c_iflag == after.c_iflag &&
                              before.c_oflag == after.c_oflag;
            link.report(same ? "=" : "!");
        });
        ASSERT_TRUE(child.awaitReport());
        // Sent after the report, when the terminal is set up; before that the signal's default
        // action could simply end the child.
        ASSERT_EQ(::kill(child.pid(), signal), 0);
        // For SIGTERM, 15, the three bytes are 0x0F, "+" for the second throw and "=" for equal
        // modes.
        EXPECT_EQ(child.awaitReport(3), std::string(1, static_cast<char>(signal)) + "+=")
            << "signal " << signal;
        EXPECT_EQ(child.awaitExit(), 0);
    }
}

TEST(CursesTerminalTest, InputThatEndsEndsTheWaitEvenWithoutTheHangUpSignal) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        // Blocked before the terminal is made, so closing the master cannot interrupt the wait
        // with SIGHUP; the end of the input is all that is left to end it.
        sigset_t hangUp;
        sigemptyset(&hangUp);
        sigaddset(&hangUp, SIGHUP);
        ::sigprocmask(SIG_BLOCK, &hangUp, nullptr);
        CursesTerminal terminal;
        terminal.present(screenWith(1, 1, "WAITING"));
        link.report("r");
        try {
            terminal.readKey(Wait::Block);
            link.report("k");
        } catch (const Terminated& terminated) {
            // Input that ends is expected to be reported as a hang-up, the same as if the signal
            // had come.
            link.report(terminated.signal() == SIGHUP ? "h" : "?");
        }
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    child.hangUp();
    ASSERT_EQ(child.awaitReport(), "h");  // else the destructor ends the child
    // Status 0 also shows that finish() did not throw with the terminal gone, as a throw would
    // give 3.
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(CursesTerminalTest, FinishLeavesTheLastScreenWithTheCursorBelow) {
    PtyChild child(25, 80, [](const ChildLink&) {
        CursesTerminal terminal;
        terminal.present(screenWith(1, 1, "RUNNING"));
        Screen last;
        last.printLine("YOUR CONFIGURATION INFO HAS BEEN SAVED....");
        // 23 is 16 + 7: blinking in the default grey, so the sequence checked below holds a reset
        // and the blink, 0;5, and no colour.
        last.setColor(23, 0);
        last.printLine("PROGRAM ABORTING...");
        terminal.finish(last);
    });
    EXPECT_EQ(child.awaitExit(), 0);
    const std::string& out = child.output();
    // Written after ncurses has let go: cleared, the rows, the cursor on the
    // row below them and visible.
    const auto cleared = out.rfind("\x1b[H\x1b[2J");
    ASSERT_NE(cleared, std::string::npos);
    // The last clear divides the output: what the running screens drew lies before it, so RUNNING
    // must not turn up after it.
    const std::string tail = out.substr(cleared);
    const auto first = tail.find("YOUR CONFIGURATION INFO HAS BEEN SAVED....");
    const auto second = tail.find("PROGRAM ABORTING...");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_NE(tail.find("\x1b[0;5mPROGRAM ABORTING..."), std::string::npos);  // blinks
    EXPECT_EQ(tail.find("RUNNING"), std::string::npos);
    // Searched from the second line on, because the cursor has to come back after the rows are
    // written.
    EXPECT_NE(tail.find("\x1b[?25h", second), std::string::npos);
    EXPECT_NE(tail.find("\r\n", second), std::string::npos);
}

TEST(CursesTerminalTest, CrashSignalRestoresTheModesAndEndsTheProcess) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        CursesTerminal terminal;
        terminal.present(screenWith(1, 1, "ABOUT TO CRASH"));
        link.report("r");
        link.awaitGo();
        ::raise(SIGSEGV);
        // Would be sent only if the process outlived the signal; the exit status below shows that
        // it did not.
        link.report("survived");
    });
    ASSERT_TRUE(child.awaitReport());
    termios during{};
    ASSERT_EQ(::tcgetattr(child.master(), &during), 0);
    // Echo is off while the terminal runs, which gives the check after the crash its meaning: the
    // modes really were changed and put back.
    EXPECT_FALSE(during.c_lflag & ECHO);
    child.go();
    EXPECT_EQ(child.awaitExit(), 128 + SIGSEGV);
    // The terminal's modes outlive the child while the master side is open.
    termios after{};
    ASSERT_EQ(::tcgetattr(child.master(), &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_NE(child.output().find("\x1b[?25h"), std::string::npos);  // cursor shown again
}

}  // namespace
}  // namespace telidx::terminal
