// The terminal backend in a real pseudo-terminal: each case runs the
// terminal in a child process on the slave side and watches the master
// side. The child reports through a pipe, so every step is ordered without
// sleeping.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "terminal/terminfo_terminal.h"
#include "text/cp437.h"

namespace telidx::terminal {
namespace {

using console::Cell;
using console::Key;
using console::Screen;
using console::Terminated;
using console::Wait;
namespace scan = console::scan;

constexpr int kGiveUpMs = 10000;  // only so that a broken case fails instead of hanging

// What the child can do: talk to the parent over two pipes.
struct ChildLink {
    int toParent;
    int fromParent;

    void report(std::string_view bytes) const {
        [[maybe_unused]] const ssize_t n = ::write(toParent, bytes.data(), bytes.size());
    }
    void awaitGo() const {
        char go;
        [[maybe_unused]] const ssize_t n = ::read(fromParent, &go, 1);
    }
};

// A child process with its own pseudo-terminal running `body`; the parent
// side reads the terminal's output and the child's reports.
class PtyChild {
  public:
    PtyChild(int rows, int columns, const std::function<void(const ChildLink&)>& body,
             const char* term = "xterm-256color", const char* locale = "C.UTF-8") {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("pipe");
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty");
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            ::setenv("TERM", term, 1);
            ::setenv("LC_ALL", locale, 1);
            try {
                body(ChildLink{up[1], down[0]});
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        reports_ = up[0];
        go_ = down[1];
    }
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
        std::string taken = output_.substr(taken_);
        taken_ = output_.size();
        return taken;
    }

    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void go() const { ASSERT_EQ(::write(go_, "g", 1), 1); }
    // The terminal goes away: the child's side of it hangs up.
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }

    // Reads terminal output until the child reports `count` bytes; then takes
    // what the terminal already holds. nullopt when the child ended first.
    std::optional<std::string> awaitReport(std::size_t count = 1) {
        std::string report;
        while (report.size() < count) {
            pollfd fds[2] = {{master_, POLLIN, 0}, {reports_, POLLIN, 0}};
            if (::poll(fds, 2, kGiveUpMs) <= 0) return std::nullopt;
            if (fds[0].revents & POLLIN) readTerminal();
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                char buffer[64];
                const ssize_t n = ::read(reports_, buffer, std::min(sizeof buffer, count));
                if (n <= 0) return std::nullopt;
                report.append(buffer, static_cast<std::size_t>(n));
            }
        }
        drainTerminal();
        return report;
    }

    // Reads terminal output until `text` shows in what was not yet taken.
    bool awaitOutput(std::string_view text) {
        while (output_.find(text, taken_) == std::string::npos) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, kGiveUpMs) <= 0 || !readTerminal()) return false;
        }
        return true;
    }

    // Reads the terminal until the child has closed it, then its exit status.
    int awaitExit() {
        while (master_ >= 0) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, kGiveUpMs) <= 0 || !readTerminal()) break;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

  private:
    bool readTerminal() {
        char buffer[65536];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    void drainTerminal() {
        pollfd fd{master_, POLLIN, 0};
        while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) && readTerminal()) {
        }
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int reports_ = -1;
    int go_ = -1;
    bool reaped_ = false;
    std::string output_;
    std::size_t taken_ = 0;
};

// A small terminal emulator for what the backend sends: cursor moves,
// colours and attributes, erases, scrolling regions and scrolls, UTF-8 text
// with the wrap at the last column held back until the next character.
// Erases and scrolls fill in the current background where the terminal
// type says it does so (bce), else in the terminal's own colours. A
// sequence it does not know is recorded, so that a case fails on it.
class EmulatedTerminal {
  public:
    static constexpr int kOwnColour = -1;
    struct Shown {
        char32_t glyph = U' ';
        int fg = kOwnColour;
        int bg = kOwnColour;
        bool bold = false;
        bool blink = false;
    };

    EmulatedTerminal(int rows, int columns, bool backColourErase)
        : rows_(rows),
          columns_(columns),
          bottom_(rows),
          backColourErase_(backColourErase),
          cells_(static_cast<std::size_t>(rows * columns)) {}

    void feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
    }
    const Shown& at(int row, int column) const { return cells_[index(row, column)]; }
    const std::vector<std::string>& unknown() const { return unknown_; }

  private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>((row - 1) * columns_ + column - 1);
    }
    Shown blank() const { return Shown{U' ', kOwnColour, backColourErase_ ? pen_.bg : kOwnColour}; }

    std::size_t step(std::string_view bytes, std::size_t i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == 0x1b) return escape(bytes, i);
        if (byte == '\r') {
            column_ = 1;
            wrapPending_ = false;
        } else if (byte == '\n') {
            lineFeed();
        } else if (byte == '\b') {
            column_ = std::max(1, column_ - (wrapPending_ ? 0 : 1));
            wrapPending_ = false;
        } else if (byte == 0x0e || byte == 0x0f) {
            shifted_ = byte == 0x0e;
        } else if (byte == 0x07) {
            // the bell changes no cell
        } else if (byte < 0x20) {
            unknown_.push_back("control " + std::to_string(byte));
        } else {
            return text(bytes, i);
        }
        return i + 1;
    }

    std::size_t text(std::string_view bytes, std::size_t i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3f >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3f);
        }
        if (shifted_ ? g1LineDrawing_ : g0LineDrawing_) c = lineDrawingCharacter(c);
        put(c);
        return i + length;
    }

    void put(char32_t c) {
        if (wrapPending_) {
            column_ = 1;
            lineFeed();
        }
        cells_[index(row_, column_)] = Shown{c, pen_.fg, pen_.bg, pen_.bold, pen_.blink};
        last_ = c;
        if (column_ == columns_) {
            wrapPending_ = true;
        } else {
            ++column_;
        }
    }

    void lineFeed() {
        wrapPending_ = false;
        if (row_ == bottom_) {
            scrollUp(1);
        } else if (row_ < rows_) {
            ++row_;
        }
    }

    void scrollUp(int lines) {
        for (int n = 0; n < lines; ++n) {
            for (int row = top_; row < bottom_; ++row) {
                for (int column = 1; column <= columns_; ++column) {
                    cells_[index(row, column)] = cells_[index(row + 1, column)];
                }
            }
            for (int column = 1; column <= columns_; ++column) {
                cells_[index(bottom_, column)] = blank();
            }
        }
    }

    void erase(int row, int fromColumn, int toColumn) {
        for (int column = fromColumn; column <= toColumn; ++column) {
            cells_[index(row, column)] = blank();
        }
    }

    std::size_t escape(std::string_view bytes, std::size_t i) {
        if (i + 1 >= bytes.size()) {
            unknown_.push_back("lone ESC");
            return bytes.size();
        }
        const char kind = bytes[i + 1];
        if (kind == '[') return controlSequence(bytes, i + 2);
        if (kind == '(' || kind == ')') {  // character set choice
            if (i + 2 < bytes.size())
                (kind == '(' ? g0LineDrawing_ : g1LineDrawing_) = bytes[i + 2] == '0';
            return i + 3;
        }
        if (kind == '=' || kind == '>') return i + 2;  // keypad mode
        if (kind == 'M') {
            wrapPending_ = false;
            if (row_ > 1) --row_;
            return i + 2;
        }
        unknown_.push_back(std::string("ESC ") + kind);
        return i + 2;
    }

    std::size_t controlSequence(std::string_view bytes, std::size_t i) {
        const bool isPrivate = i < bytes.size() && bytes[i] == '?';
        if (isPrivate) ++i;
        std::vector<int> parameters{0};
        while (i < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[i])) || bytes[i] == ';')) {
            if (bytes[i] == ';') {
                parameters.push_back(0);
            } else {
                parameters.back() = parameters.back() * 10 + (bytes[i] - '0');
            }
            ++i;
        }
        if (i >= bytes.size()) {
            unknown_.push_back("cut sequence");
            return i;
        }
        const char final = bytes[i];
        auto count = [&](std::size_t k) {
            return k < parameters.size() && parameters[k] > 0 ? parameters[k] : 1;
        };
        if (isPrivate) {
            if (final != 'h' && final != 'l') unknown_.push_back(std::string("CSI ? ") + final);
            return i + 1;
        }
        if (final == 'b') {  // the character before, repeated
            for (int n = 0; n < count(0); ++n) put(last_);
            return i + 1;
        }
        if (final != 'm') wrapPending_ = false;
        switch (final) {
            case 'H':
                row_ = std::min(count(0), rows_);
                column_ = std::min(count(1), columns_);
                break;
            case 'd':
                row_ = std::min(count(0), rows_);
                break;
            case 'G':
                column_ = std::min(count(0), columns_);
                break;
            case 'C':
                column_ = std::min(column_ + count(0), columns_);
                break;
            case 'D':
                column_ = std::max(column_ - count(0), 1);
                break;
            case 'A':
                row_ = std::max(row_ - count(0), 1);
                break;
            case 'B':
                row_ = std::min(row_ + count(0), rows_);
                break;
            case 'K':
                erase(row_, parameters[0] == 0 ? column_ : 1,
                      parameters[0] == 1 ? column_ : columns_);
                break;
            case 'X':
                erase(row_, column_, std::min(column_ + count(0) - 1, columns_));
                break;
            case 'J':
                for (int row = parameters[0] == 2 ? 1 : row_; row <= rows_; ++row) {
                    erase(row, parameters[0] != 2 && row == row_ ? column_ : 1, columns_);
                }
                break;
            case 'S':
                scrollUp(count(0));
                break;
            case 'r':
                top_ = count(0);
                bottom_ = parameters.size() > 1 && parameters[1] > 0 ? parameters[1] : rows_;
                row_ = 1;
                column_ = 1;
                break;
            case 'm':
                graphicRendition(parameters);
                break;
            case 'h':
            case 'l':
            case 't':
                break;  // modes and window operations: no cell changes
            default:
                unknown_.push_back(std::string("CSI ") + final);
        }
        return i + 1;
    }

    void graphicRendition(const std::vector<int>& codes) {
        for (std::size_t k = 0; k < codes.size(); ++k) {
            const int code = codes[k];
            if (code == 0)
                pen_ = Shown{};
            else if (code == 1)
                pen_.bold = true;
            else if (code == 5)
                pen_.blink = true;
            else if (code == 22)
                pen_.bold = false;
            else if (code == 25)
                pen_.blink = false;
            else if (code >= 30 && code <= 37)
                pen_.fg = code - 30;
            else if (code >= 90 && code <= 97)
                pen_.fg = code - 90 + 8;
            else if (code == 39)
                pen_.fg = kOwnColour;
            else if (code >= 40 && code <= 47)
                pen_.bg = code - 40;
            else if (code >= 100 && code <= 107)
                pen_.bg = code - 100 + 8;
            else if (code == 49)
                pen_.bg = kOwnColour;
            else if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
                (code == 38 ? pen_.fg : pen_.bg) = codes[k + 2];
                k += 2;
            } else {
                unknown_.push_back("SGR " + std::to_string(code));
            }
        }
    }

    // What the VT100's line drawing set (and tmux's additions) shows for a
    // byte.
    static char32_t lineDrawingCharacter(char32_t c) {
        constexpr std::string_view kBytes = "`afgjklmnqtuvwxyz{}~0+,-.";
        constexpr std::u32string_view kShown = U"◆▒°±┘┐┌└┼─├┤┴┬│≤≥π£·▮→←↑↓";
        const std::size_t at = c < 0x80 ? kBytes.find(static_cast<char>(c)) : std::string::npos;
        return at == std::string::npos ? c : kShown[at];
    }

    int rows_;
    int columns_;
    int top_ = 1;
    int bottom_;
    bool backColourErase_;
    std::vector<Shown> cells_;
    Shown pen_;
    int row_ = 1;
    int column_ = 1;
    bool wrapPending_ = false;
    bool g0LineDrawing_ = false;
    bool g1LineDrawing_ = false;
    bool shifted_ = false;  // G1 in use
    char32_t last_ = U' ';  // the character written last
    std::vector<std::string> unknown_;
};

// How a terminal type shows DOS colours.
struct TerminalType {
    const char* term;
    int colours;
    bool backColourErase;
    int rows = 25;
    int columns = 80;
};

// What the terminal must show for a model cell: its glyph, colours and
// attributes; a blank shows only its background (the colour it was
// written in does not show). Empty when it shows that; otherwise where and
// what differs.
std::string differenceFrom(const EmulatedTerminal& terminal, const Screen& model,
                           const TerminalType& type) {
    constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = model.cellAt(row, column);
            const EmulatedTerminal::Shown& shown = terminal.at(row, column);
            const bool blank = cell.glyph == 0 || cell.glyph == ' ';
            const bool bright = cell.fg >= 8;
            const int fg = kAnsiOfDos[cell.fg & 7] + (type.colours >= 16 && bright ? 8 : 0);
            const bool bold = type.colours < 16 && bright;
            const bool coloursAsModel =
                shown.fg == fg && shown.bold == bold && shown.blink == cell.blink;
            const bool same =
                shown.bg == kAnsiOfDos[cell.bg & 7] &&
                (blank ? shown.glyph == U' '
                       : shown.glyph == text::cp437::toUnicode(cell.glyph) && coloursAsModel);
            if (!same) {
                return "row " + std::to_string(row) + " column " + std::to_string(column) +
                       ": shows U+" + std::to_string(static_cast<unsigned>(shown.glyph)) + " fg " +
                       std::to_string(shown.fg) + " bg " + std::to_string(shown.bg) +
                       (shown.bold ? " bold" : "") + (shown.blink ? " blink" : "") +
                       "; the model has glyph " + std::to_string(cell.glyph) + " fg " +
                       std::to_string(cell.fg) + " bg " + std::to_string(cell.bg);
            }
        }
    }
    return {};
}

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
    const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sgr);
         it != std::sregex_iterator(); ++it) {
        std::stringstream codes((*it)[1].str());
        std::string one;
        while (std::getline(codes, one, ';')) {
            if (one == std::to_string(code)) return true;
        }
    }
    return false;
}

// A key as three bytes, for the report pipe.
std::string encode(const Key& key) {
    return std::string{static_cast<char>(key.character), static_cast<char>(key.scanCode),
                       static_cast<char>(key.flags)};
}

TEST(TerminfoTerminalTest, TypedBytesArriveAsKeys) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        terminal.present(screenWith(1, 1, "READY"));
        link.report("r");
        for (int i = 0; i < 6; ++i) link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    // The Down key split over two writes; a lone Esc last, which only the
    // escape delay can end.
    child.type("a\x1b[");
    child.type("B\xc3\xa9\r\x7f\x1b");
    const auto keys = child.awaitReport(18);
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, encode(Key::plain('a')) + encode(Key::extended(scan::kDown)) +
                         encode(Key::plain(130)) + encode(Key::enter()) + encode(Key::backspace()) +
                         encode(Key::escape()));
    EXPECT_EQ(child.awaitExit(), 0);
}

// The keys come as the terminal type's description says it sends them, and
// in the common forms beside: a VT100's F5 and F10 are ESC O t and ESC O x.
TEST(TerminfoTerminalTest, KeysComeAsTheTerminalTypeSendsThem) {
    PtyChild child(
        25, 80,
        [](const ChildLink& link) {
            TerminfoTerminal terminal;
            terminal.present(screenWith(1, 1, "READY"));
            link.report("r");
            for (Key key = *terminal.readKey(Wait::Block); key != Key::enter();
                 key = *terminal.readKey(Wait::Block)) {
                link.report(encode(key));
            }
            link.report("\n");
            terminal.finish(Screen{});
        },
        "vt100");
    ASSERT_TRUE(child.awaitReport());
    child.type("\x1bOx\x1bOt\x1b[B\r");
    EXPECT_EQ(child.awaitReport(10), encode(Key::function(10)) + encode(Key::function(5)) +
                                         encode(Key::extended(scan::kDown)) + "\n");
    EXPECT_EQ(child.awaitExit(), 0);
}

// Typed characters are read in the locale's character set, or as UTF-8
// where that is ASCII. One that code page 437 has no byte for arrives as its
// transliteration, one with none is refused with the terminal's bell: never
// dropped without a sign. A letter and the combining mark after it are the
// letter they make, in one read or two.
TEST(TerminfoTerminalTest, TypedCharactersComeInTheLocalesSetTransliteratedOrRungAway) {
    struct Case {
        const char* locale;
        std::string typed;
        std::string keys;  // the characters of the keys before Enter
        bool bell;
    };
    for (const Case& c : {Case{"C.UTF-8", "\xc3\x98rsted", "Orsted", false},
                          Case{"C.UTF-8",
                               "\xc5\x81\xc3\xb3"
                               "d\xc5\xba",
                               "L\xa2"
                               "dz",
                               false},
                          Case{"C.UTF-8", "5\xe2\x82\xac", "5EUR", false},
                          Case{"C.UTF-8",
                               "a\xe4\xb8\xad\xe6\x96\x87"
                               "b",
                               "ab", true},
                          // The C and POSIX locales' set is ASCII: UTF-8 is read.
                          Case{"C", "\xc3\xa9z", "\x82z", false},
                          Case{"POSIX", "M\xc3\xbcller", "M\x81ller", false},
                          Case{"C", "\xe9z", "z", true},  // a Latin-1 byte is no UTF-8
                          Case{"de_DE.UTF-8", "M\xc3\xbcller", "M\x81ller", false},
                          Case{"de_DE.UTF-8", "Mu\xcc\x88ller", "M\x81ller", false},
                          Case{"de_DE.ISO-8859-15", "M\xfcller \xa4", "M\x81ller EUR", false},
                          Case{"de_DE.ISO-8859-15", "\xc3\xbc", "AOE", false}}) {  // ÃŒ
        PtyChild child(
            25, 80,
            [](const ChildLink& link) {
                TerminfoTerminal terminal;
                terminal.present(screenWith(1, 1, "READY"));
                link.report("r");
                for (Key key = *terminal.readKey(Wait::Block); key != Key::enter();
                     key = *terminal.readKey(Wait::Block)) {
                    link.report(std::string(1, static_cast<char>(key.character)));
                }
                link.report("\n");
                terminal.finish(Screen{});
            },
            "xterm-256color", c.locale);
        ASSERT_TRUE(child.awaitReport()) << c.locale << " " << c.keys;
        child.takeOutput();
        child.type(c.typed + "\r");
        EXPECT_EQ(child.awaitReport(c.keys.size() + 1), c.keys + "\n") << c.locale;
        EXPECT_EQ(child.takeOutput().find('\a') != std::string::npos, c.bell)
            << c.locale << " " << c.keys;
        EXPECT_EQ(child.awaitExit(), 0);
    }
}

TEST(TerminfoTerminalTest, PollReturnsAtOnceWhenNoKeyWaits) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        terminal.present(Screen{});
        link.report(terminal.readKey(Wait::Poll) ? "k" : "n");
        link.report("r");
        link.awaitGo();
        // The byte typed meanwhile is there for the next Block read.
        link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    EXPECT_EQ(child.awaitReport(2), "nr");
    child.type("z");
    child.go();
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('z')));
    EXPECT_EQ(child.awaitExit(), 0);
}

// A wait on a device ends at a key (a lone Esc once the escape delay has
// passed), at the device's input, or at its time, whichever comes first.
TEST(TerminfoTerminalTest, AWaitOnADeviceEndsAtAKeyAtTheDevicesInputOrAtItsTime) {
    using namespace std::chrono_literals;
    int device[2];
    ASSERT_EQ(::pipe(device), 0);
    PtyChild child(25, 80, [&device](const ChildLink& link) {
        ::close(device[1]);
        TerminfoTerminal terminal;
        terminal.present(screenWith(1, 1, "WAITING"));
        const auto wait = [&](std::chrono::milliseconds timeout) {
            const std::optional<Key> key = terminal.readKeyOrInput(device[0], timeout);
            return key ? encode(*key) : std::string("---");
        };
        link.report("r");
        link.report(wait(60s));
        link.report(wait(60s));
        char byte = 0;
        if (::read(device[0], &byte, 1) != 1) link.report("?");
        link.report(wait(50ms));
        link.report(wait(60s));
        terminal.finish(Screen{});
    });
    ::close(device[0]);
    ASSERT_TRUE(child.awaitReport());
    child.type("q");
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('q'))) << "a key";
    ASSERT_EQ(::write(device[1], "x", 1), 1);
    EXPECT_EQ(child.awaitReport(3), "---") << "the device's input";
    EXPECT_EQ(child.awaitReport(3), "---") << "the time";
    child.type("\x1b");
    EXPECT_EQ(child.awaitReport(3), encode(Key::escape())) << "a lone Esc";
    ::close(device[1]);
    EXPECT_EQ(child.awaitExit(), 0);
}

// Keys decoded from an earlier read, a sequence half read and bytes the
// terminal still holds are dropped; a key typed after that is read.
TEST(TerminfoTerminalTest, DiscardingTheTypeAheadDropsEveryKeyTypedSoFar) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        terminal.present(Screen{});
        link.report("r");
        link.report(encode(*terminal.readKey(Wait::Block)));
        link.awaitGo();
        // The bytes typed meanwhile have reached the terminal's input.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, kGiveUpMs) != 1) link.report("?");
        terminal.present(screenWith(20, 3, "DO YOU WANT TO CONTINUE? "));
        terminal.discardTypeahead();
        link.report("d");
        link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    child.type("ay\r\x1b[");
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('a')));
    child.type("yy");
    child.go();
    EXPECT_EQ(child.awaitReport(), "d");
    child.type("n");
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('n')));
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(TerminfoTerminalTest, OnlyChangedCellsAreSent) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        Screen screen = screenWith(7, 26, "[ ] START NEW PHONE BOOK");
        terminal.present(screen);
        link.report("1");
        link.awaitGo();
        terminal.present(screen);
        link.report("2");
        link.awaitGo();
        screen.setColor(13, 0);
        screen.locate(7, 27);
        screen.printText("\x0f");
        terminal.present(screen);
        link.report("3");
        link.awaitGo();
        screen.locate(7, 27);
        screen.printText(" ");
        screen.locate(8, 27);
        screen.printText("\x0f");
        terminal.present(screen);
        link.report("4");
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
    EXPECT_LE(marker.size(), 40u) << marker;
    EXPECT_EQ(marker.find("START"), std::string::npos);
    child.go();
    ASSERT_TRUE(child.awaitReport());
    // The marker moves a row down in the colours already in effect: the two
    // cells and the moves between them, nothing else.
    const std::string moved = child.takeOutput();
    EXPECT_NE(moved.find("\xe2\x98\xbc"), std::string::npos) << ::testing::PrintToString(moved);
    EXPECT_FALSE(std::regex_search(moved, std::regex("\x1b\\[[0-9;]*m")))
        << ::testing::PrintToString(moved);
    EXPECT_LE(moved.size(), 20u) << ::testing::PrintToString(moved);
    child.go();
    EXPECT_EQ(child.awaitExit(), 0);
}

// Screens one after another as the listings make them: a menu in several
// colours, a listing whose blocks scroll the screen in another colour, lines
// that scroll in blanks of a blue background, a cleared screen of a fourth
// colour, and a burst of more lines than the screen holds.
std::vector<Screen> scrollingSteps() {
    std::vector<Screen> steps;
    Screen screen;
    screen.setColor(2, 0);
    screen.clear();
    screen.setColor(5, 0);
    screen.locate(4, 35);
    screen.printText("MAIN MENU");
    screen.setColor(10, 0);
    screen.locate(7, 26);
    screen.printText("[ ] START NEW PHONE BOOK");
    screen.setColor(28, 1);
    screen.locate(9, 26);
    screen.printText("BLINKING ON BLUE");
    steps.push_back(screen);

    screen.setColor(12, 8);
    screen.clear();
    screen.printLine("");
    screen.printLine("TO STOP SCROLLING HIT SPACE BAR");
    screen.setColor(13, 8);
    for (int block = 1; block <= 6; ++block) {
        for (int line = 1; line <= 7; ++line) {
            screen.printLine(std::string(static_cast<std::size_t>(line), ' ') + "ENTRY " +
                             std::to_string(block) + " LINE " + std::to_string(line) +
                             std::string(static_cast<std::size_t>(block * line % 9), '*'));
        }
        steps.push_back(screen);
    }
    screen.setColor(15, 1);
    for (int burst = 1; burst <= 2; ++burst) {
        for (int line = 1; line <= 5; ++line)
            screen.printLine("WHITE ON BLUE " + std::to_string(line));
        steps.push_back(screen);
    }
    screen.setColor(14, 4);
    screen.clear();
    screen.printLine("YELLOW ON RED");
    steps.push_back(screen);
    screen.setColor(2, 0);
    for (int line = 1; line <= 30; ++line) screen.printLine("GREEN LINE " + std::to_string(line));
    steps.push_back(screen);
    return steps;
}

constexpr std::array<TerminalType, 5> kTerminalTypes{
    {{"xterm-256color", 256, true},
     {"xterm", 8, true},
     {"tmux-256color", 256, false},
     {"screen", 8, false},
     // the model in the top left, rows 1-25 scrolling
     {"xterm-256color", 256, true, 30, 100}}};

TEST(TerminfoTerminalTest, EveryCellShowsTheModelsColoursAfterScrollsAndClears) {
    const std::vector<Screen> steps = scrollingSteps();
    for (const TerminalType& type : kTerminalTypes) {
        PtyChild child(
            type.rows, type.columns,
            [&steps](const ChildLink& link) {
                TerminfoTerminal terminal;
                for (const Screen& step : steps) {
                    terminal.present(step);
                    link.report("s");
                    link.awaitGo();
                }
                terminal.finish(Screen{});
            },
            type.term);
        EmulatedTerminal shown(type.rows, type.columns, type.backColourErase);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ASSERT_TRUE(child.awaitReport()) << type.term;
            shown.feed(child.takeOutput());
            EXPECT_EQ(differenceFrom(shown, steps[i], type), "") << type.term << ", step " << i;
            child.go();
        }
        EXPECT_EQ(shown.unknown(), std::vector<std::string>{}) << type.term;
        EXPECT_EQ(child.awaitExit(), 0) << type.term;
    }
}

// In a locale whose set is not UTF-8 (the C locale's ASCII here) the
// boxes and shades come from the terminal's line drawing set, the letters
// from the set or its transliteration, and no byte above ASCII is sent: on
// the screens, after a change of colours in the middle of a box, and in the
// last screen left on the normal screen.
TEST(TerminfoTerminalTest, InTheCLocaleLinesComeFromTheLineDrawingSetAndOnlyAsciiIsSent) {
    // A frame's outline in the given glyphs: corners, sides, edges.
    const auto frame = [](Screen& screen, int top, int bottom, int left, int right,
                          std::string_view corners, char side, char edge) {
        for (int row = top; row <= bottom; ++row) {
            for (int column = left; column <= right; ++column) {
                const bool topOrBottom = row == top || row == bottom;
                const bool leftOrRight = column == left || column == right;
                if (!topOrBottom && !leftOrRight) continue;
                screen.locate(row, column);
                const char corner = corners[(row == bottom ? 2 : 0) + (column == right ? 1 : 0)];
                screen.printText(std::string(1, topOrBottom && leftOrRight ? corner
                                                : leftOrRight              ? side
                                                                           : edge));
            }
        }
    };
    Screen screen;
    screen.setColor(12, 0);
    frame(screen, 2, 6, 3, 30, "\xc9\xbb\xc8\xbc", '\xba', '\xcd');  // ╔╗╚╝ ║ ═
    screen.setColor(10, 1);  // a colour change in the middle of the frame's row
    screen.locate(2, 10);
    screen.printText("\xcd\xcd");
    screen.setColor(13, 0);
    frame(screen, 8, 10, 1, 80, "\xb0\xb0\xb0\xb0", '\xb0', '\xb0');  // ░
    screen.setColor(14, 0);
    screen.locate(4, 5);
    screen.printText("[\x0f] CAF\x90 caf\x82 \xb3\xc4\xc5");
    // What the terminal shows where the model has these.
    struct Position {
        int row;
        int column;
    };
    const std::vector<std::pair<Position, char32_t>> shown{
        {{2, 3}, U'┌'},  {{2, 4}, U'─'},  {{2, 10}, U'─'}, {{2, 30}, U'┐'}, {{3, 3}, U'│'},
        {{6, 3}, U'└'},  {{6, 30}, U'┘'}, {{8, 1}, U'▒'},  {{9, 80}, U'▒'}, {{4, 5}, U'['},
        {{4, 6}, U'*'},  {{4, 9}, U'C'},  {{4, 12}, U'E'}, {{4, 17}, U'e'}, {{4, 19}, U'│'},
        {{4, 20}, U'─'}, {{4, 21}, U'┼'}};
    for (const char* term : {"xterm", "screen", "tmux-256color"}) {
        PtyChild child(
            25, 80,
            [&screen](const ChildLink& link) {
                TerminfoTerminal terminal;
                terminal.present(screen);
                link.report("r");
                link.awaitGo();
                terminal.finish(screen);
            },
            term, "C");
        ASSERT_TRUE(child.awaitReport()) << term;
        EmulatedTerminal emulated(25, 80, std::string_view(term) == "xterm");
        const std::string drawn = child.takeOutput();
        emulated.feed(drawn);
        for (const auto& [at, character] : shown) {
            EXPECT_EQ(emulated.at(at.row, at.column).glyph, character)
                << term << " row " << at.row << " column " << at.column;
        }
        child.go();
        EXPECT_EQ(child.awaitExit(), 0) << term;
        // The last screen, cleared and written again on the normal screen
        // after the alternate one.
        EmulatedTerminal normal(25, 80, std::string_view(term) == "xterm");
        normal.feed(child.output());
        for (const auto& [at, character] : shown) {
            EXPECT_EQ(normal.at(at.row, at.column).glyph, character)
                << term << ", last screen, row " << at.row << " column " << at.column;
        }
        EXPECT_EQ(std::count_if(child.output().begin(), child.output().end(),
                                [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
                  0)
            << term;
        EXPECT_EQ(emulated.unknown(), std::vector<std::string>{}) << term;
    }
}

// Lines unlike each other, so that writing them again in place would cost
// more than the scroll.
TEST(TerminfoTerminalTest, AScrollOfTheModelIsSentAsTheTerminalsScrollAndTheNewLines) {
    Screen before;
    before.setColor(11, 0);
    for (int line = 1; line <= 24; ++line) {
        before.printLine("OLD LINE " + std::string(60, static_cast<char>('A' + line)));
    }
    Screen after = before;
    for (const char* line : {"NEW LINE A", "NEW LINE B", "NEW LINE C"}) after.printLine(line);
    ASSERT_EQ(after.scrollCount() - before.scrollCount(), 3u);

    for (const TerminalType& type : {kTerminalTypes[0], kTerminalTypes[2]}) {
        PtyChild child(
            25, 80,
            [&](const ChildLink& link) {
                TerminfoTerminal terminal;
                terminal.present(before);
                link.report("1");
                link.awaitGo();
                terminal.present(after);
                link.report("2");
                link.awaitGo();
                terminal.finish(Screen{});
            },
            type.term);
        EmulatedTerminal shown(25, 80, type.backColourErase);
        ASSERT_TRUE(child.awaitReport()) << type.term;
        shown.feed(child.takeOutput());
        child.go();
        ASSERT_TRUE(child.awaitReport()) << type.term;
        const std::string scrolled = child.takeOutput();
        shown.feed(scrolled);
        EXPECT_EQ(differenceFrom(shown, after, type), "") << type.term;
        // The lines that moved are not written again.
        EXPECT_EQ(scrolled.find("OLD LINE"), std::string::npos) << type.term << ": " << scrolled;
        EXPECT_NE(scrolled.find("NEW LINE A"), std::string::npos) << type.term;
        child.go();
        EXPECT_EQ(child.awaitExit(), 0) << type.term;
    }
}

TEST(TerminfoTerminalTest, BrightColoursAreBrightOrBoldByTheTerminalsColourCount) {
    struct Case {
        const char* term;
        std::string brightGreen;  // how fg 10 on 0 is asked for
        bool bold;
    };
    for (const Case& c :
         {Case{"xterm-256color", "\x1b[92m", false}, Case{"xterm", "\x1b[32m", true}}) {
        PtyChild child(
            25, 80,
            [](const ChildLink& link) {
                TerminfoTerminal terminal;
                Screen screen;
                screen.setColor(10, 0);
                screen.printText("GREEN");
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

TEST(TerminfoTerminalTest, CursorShowsOnlyForLineInputAtTheModelsCursor) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        Screen screen = screenWith(19, 3, "DO YOU REALLY WANT TO QUIT? ");
        terminal.present(screen);
        link.report("1");
        link.awaitGo();
        screen.setCursorVisible(true);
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
    EXPECT_NE(shown.find("\x1b[5;10H"), std::string::npos) << ::testing::PrintToString(shown);
    child.go();
    ASSERT_TRUE(child.awaitReport());
    EXPECT_NE(child.takeOutput().find("\x1b[?25l"), std::string::npos);
    child.go();
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(TerminfoTerminalTest, SmallTerminalShowsNoticeUntilResized) {
    PtyChild child(10, 40, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        terminal.present(screenWith(3, 5, "THE MODEL"));
        link.report("r");
        link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    EXPECT_TRUE(child.awaitOutput("(NOW 40 x 10)"));
    // Keys typed meanwhile are dropped, so it says how to quit.
    EXPECT_TRUE(child.awaitOutput("OR PRESS CTRL-C"));
    EXPECT_EQ(child.output().find("THE MODEL"), std::string::npos);
    child.takeOutput();

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::ioctl(child.master(), TIOCSWINSZ, &size), 0);
    EXPECT_TRUE(child.awaitOutput("THE MODEL"));
    child.type("q");
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('q')));
    EXPECT_EQ(child.awaitExit(), 0);
}

// A terminal smaller than 80 x 24 is first asked to grow to 80 x 25 (and no
// smaller than it is); one that does so shows the model.
TEST(TerminfoTerminalTest, ASmallTerminalIsAskedToGrowAndShowsTheModelWhenItDoes) {
    struct Case {
        int rows;
        int columns;
        std::string request;
    };
    for (const Case& c : {Case{20, 80, "\x1b[8;25;80t"}, Case{23, 132, "\x1b[8;25;132t"},
                          Case{40, 60, "\x1b[8;40;80t"}}) {
        PtyChild child(c.rows, c.columns, [](const ChildLink& link) {
            TerminfoTerminal terminal;
            terminal.present(screenWith(3, 5, "THE MODEL"));
            link.report(encode(*terminal.readKey(Wait::Block)));
            terminal.finish(Screen{});
        });
        ASSERT_TRUE(child.awaitOutput(c.request)) << c.request;
        // The terminal does what it was asked.
        winsize size{};
        size.ws_row = static_cast<unsigned short>(std::max(c.rows, 25));
        size.ws_col = static_cast<unsigned short>(std::max(c.columns, 80));
        ASSERT_EQ(::ioctl(child.master(), TIOCSWINSZ, &size), 0);
        ASSERT_TRUE(child.awaitOutput("THE MODEL")) << c.request;
        const std::string& out = child.output();
        EXPECT_LT(out.find(c.request), out.find("THE MODEL"));
        const auto notice = out.find("PLEASE ENLARGE");
        if (notice != std::string::npos) {
            EXPECT_LT(out.find(c.request), notice);
        }
        child.type("q");
        EXPECT_EQ(child.awaitReport(3), encode(Key::plain('q')));
        EXPECT_EQ(child.awaitExit(), 0);
    }
}

// A terminal of 24 rows shows the screen at once, without a notice or a
// request to grow: rows 1 to 24 while row 25 is blank, rows 2 to 25 once
// text is written there; a resize to 25 rows shows it all.
TEST(TerminfoTerminalTest, ATerminalOf24RowsShowsAWindowOnTheScreenAndAllOfItOnceTaller) {
    PtyChild child(24, 80, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        Screen screen = screenWith(1, 1, "ON ROW 1");
        terminal.present(screen);
        link.report("1");
        link.awaitGo();
        screen.locate(25, 1);
        screen.printText("ON ROW 25");
        terminal.present(screen);
        link.report("2");
        link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    EmulatedTerminal shown(24, 80, true);
    ASSERT_TRUE(child.awaitReport());
    shown.feed(child.takeOutput());
    EXPECT_EQ(shown.at(1, 1).glyph, U'O');  // "ON ROW 1" on the terminal's row 1
    child.go();
    ASSERT_TRUE(child.awaitReport());
    const std::string moved = child.takeOutput();
    shown.feed(moved);
    EXPECT_EQ(shown.at(24, 8).glyph, U'2');                // "ON ROW 25" on the last row
    EXPECT_EQ(moved.find("ON ROW 1"), std::string::npos);  // moved by the terminal's scroll
    const std::string& out = child.output();
    EXPECT_EQ(out.find("PLEASE ENLARGE"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[8;"), std::string::npos);

    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::ioctl(child.master(), TIOCSWINSZ, &size), 0);
    ASSERT_TRUE(child.awaitOutput("ON ROW 25"));
    EmulatedTerminal whole(25, 80, true);
    whole.feed(child.takeOutput());
    EXPECT_EQ(whole.at(1, 1).glyph, U'O');
    EXPECT_EQ(whole.at(25, 8).glyph, U'2');
    child.type("q");
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('q')));
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(TerminfoTerminalTest, TerminalThatCannotPlaceTheCursorIsRefusedWithItsModesKept) {
    PtyChild child(
        25, 80,
        [](const ChildLink& link) {
            termios before{};
            ::tcgetattr(STDIN_FILENO, &before);
            try {
                TerminfoTerminal terminal;
                link.report("taken");
                terminal.finish(Screen{});
                return;
            } catch (const std::runtime_error& error) {
                termios after{};
                ::tcgetattr(STDIN_FILENO, &after);
                const bool kept = after.c_lflag == before.c_lflag &&
                                  after.c_iflag == before.c_iflag &&
                                  after.c_oflag == before.c_oflag;
                link.report(kept ? "refused" : "changed");
            }
        },
        "dumb");
    EXPECT_EQ(child.awaitReport(7), "refused");
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(TerminfoTerminalTest, TerminationSignalEndsTheWaitAndTheModesComeBack) {
    // Every signal whose own action would end the process and leave the
    // terminal raw.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                             SIGVTALRM, SIGPROF, SIGPWR}) {
        PtyChild child(25, 80, [](const ChildLink& link) {
            termios before{};
            ::tcgetattr(STDIN_FILENO, &before);
            TerminfoTerminal terminal;
            terminal.present(screenWith(1, 1, "WAITING"));
            link.report("r");
            try {
                terminal.readKey(Wait::Block);
                link.report("k");
            } catch (const Terminated& terminated) {
                link.report(std::string(1, static_cast<char>(terminated.signal())));
            }
            // Still raised for later waits, so nothing can wait forever.
            try {
                terminal.checkTerminated();
                link.report("-");
            } catch (const Terminated&) {
                link.report("+");
            }
            terminal.finish(screenWith(2, 1, "SAVED"));
            termios after{};
            ::tcgetattr(STDIN_FILENO, &after);
            const bool same = before.c_lflag == after.c_lflag && before.c_iflag == after.c_iflag &&
                              before.c_oflag == after.c_oflag;
            link.report(same ? "=" : "!");
        });
        ASSERT_TRUE(child.awaitReport());
        ASSERT_EQ(::kill(child.pid(), signal), 0);
        EXPECT_EQ(child.awaitReport(3), std::string(1, static_cast<char>(signal)) + "+=")
            << "signal " << signal;
        EXPECT_EQ(child.awaitExit(), 0);
    }
}

// The terminal's own interrupt and quit keys end a wait as the interrupt
// signal does, whichever keys the user gave them (stty intr, stty quit); a
// key given away is an ordinary key again.
TEST(TerminfoTerminalTest, InterruptAndQuitKeysEndTheWaitAsTheInterrupt) {
    struct Case {
        const char* name;
        int setting;  // c_cc index set before the terminal is taken, -1 for none
        char chosen;
        std::string typed;
        std::string report;
    };
    const std::string interrupted(1, static_cast<char>(SIGINT));
    const std::vector<Case> cases{
        {"Ctrl-C", -1, 0, "\x03", interrupted},
        {"Ctrl-\\", -1, 0, "\x1c", interrupted},
        {"stty intr ^X", VINTR, '\x18', "\x18", interrupted},
        {"stty quit ^B", VQUIT, '\x02', "\x02", interrupted},
        {"Ctrl-C after stty intr ^X", VINTR, '\x18', "\x03", "k" + encode(Key::plain(3))},
    };
    for (const Case& c : cases) {
        PtyChild child(25, 80, [&c](const ChildLink& link) {
            if (c.setting >= 0) {
                termios mode{};
                ::tcgetattr(STDIN_FILENO, &mode);
                mode.c_cc[c.setting] = static_cast<cc_t>(c.chosen);
                ::tcsetattr(STDIN_FILENO, TCSANOW, &mode);
            }
            TerminfoTerminal terminal;
            terminal.present(screenWith(1, 1, "WAITING"));
            link.report("r");
            try {
                link.report("k" + encode(*terminal.readKey(Wait::Block)));
            } catch (const Terminated& terminated) {
                link.report(std::string(1, static_cast<char>(terminated.signal())));
            }
            terminal.finish(Screen{});
        });
        ASSERT_TRUE(child.awaitReport()) << c.name;
        child.type(c.typed);
        EXPECT_EQ(child.awaitReport(c.report.size()), c.report) << c.name;
        EXPECT_EQ(child.awaitExit(), 0) << c.name;
    }
}

// The suspend key gives the terminal back (the normal screen, the modes it
// had) and stops the process; once it goes on, the whole screen is drawn
// again. Here the process is in a group that no shell controls, which the
// system never stops, so it goes on at once.
TEST(TerminfoTerminalTest, TheSuspendKeyGivesTheTerminalBackAndTheWholeScreenComesBack) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        TerminfoTerminal terminal;
        terminal.present(screenWith(3, 5, "THE MODEL"));
        link.report("r");
        link.report(encode(*terminal.readKey(Wait::Block)));
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    ASSERT_NE(child.takeOutput().find("THE MODEL"), std::string::npos);
    child.type("\x1a");
    ASSERT_TRUE(child.awaitOutput("THE MODEL"));
    const std::string again = child.takeOutput();
    const auto left = again.find("\x1b[?1049l");
    const auto back = again.find("\x1b[?1049h");
    ASSERT_NE(left, std::string::npos) << ::testing::PrintToString(again);
    ASSERT_NE(back, std::string::npos) << ::testing::PrintToString(again);
    EXPECT_LT(left, back);
    EXPECT_LT(back, again.find("THE MODEL"));
    child.type("q");
    EXPECT_EQ(child.awaitReport(3), encode(Key::plain('q')));
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(TerminfoTerminalTest, InputThatEndsEndsTheWaitEvenWithoutTheHangUpSignal) {
    PtyChild child(25, 80, [](const ChildLink& link) {
        sigset_t hangUp;
        sigemptyset(&hangUp);
        sigaddset(&hangUp, SIGHUP);
        ::sigprocmask(SIG_BLOCK, &hangUp, nullptr);
        TerminfoTerminal terminal;
        terminal.present(screenWith(1, 1, "WAITING"));
        link.report("r");
        try {
            terminal.readKey(Wait::Block);
            link.report("k");
        } catch (const Terminated& terminated) {
            link.report(terminated.signal() == SIGHUP ? "h" : "?");
        }
        terminal.finish(Screen{});
    });
    ASSERT_TRUE(child.awaitReport());
    child.hangUp();
    ASSERT_EQ(child.awaitReport(), "h");  // else the destructor ends the child
    EXPECT_EQ(child.awaitExit(), 0);
}

TEST(TerminfoTerminalTest, FinishLeavesTheLastScreenWithTheCursorBelow) {
    PtyChild child(25, 80, [](const ChildLink&) {
        TerminfoTerminal terminal;
        terminal.present(screenWith(1, 1, "RUNNING"));
        Screen last;
        last.printLine("YOUR CONFIGURATION INFO HAS BEEN SAVED....");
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
    const std::string tail = out.substr(cleared);
    const auto first = tail.find("YOUR CONFIGURATION INFO HAS BEEN SAVED....");
    const auto second = tail.find("PROGRAM ABORTING...");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EmulatedTerminal normal(25, 80, true);
    normal.feed(tail);
    EXPECT_TRUE(normal.at(2, 1).blink);  // "PROGRAM ABORTING..."
    EXPECT_FALSE(normal.at(1, 1).blink);
    EXPECT_EQ(tail.find("RUNNING"), std::string::npos);
    EXPECT_NE(tail.find("\x1b[?25h", second), std::string::npos);
    EXPECT_NE(tail.find("\r\n", second), std::string::npos);
}

// Each crash signal restores the terminal once and then ends the process
// by its own default action: the handler must not run again for the signal
// it raises (SIGABRT would otherwise recurse until the alternate stack
// overflows, and end as SIGSEGV with the reset written many times).
TEST(TerminfoTerminalTest, CrashSignalRestoresTheModesAndEndsTheProcess) {
    for (const int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS}) {
        SCOPED_TRACE(::sigabbrev_np(signal));
        PtyChild child(25, 80, [signal](const ChildLink& link) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            TerminfoTerminal terminal;
            terminal.present(screenWith(1, 1, "ABOUT TO CRASH"));
            link.report("r");
            link.awaitGo();
            ::raise(signal);
            link.report("survived");
        });
        ASSERT_TRUE(child.awaitReport());
        termios during{};
        ASSERT_EQ(::tcgetattr(child.master(), &during), 0);
        EXPECT_FALSE(during.c_lflag & ECHO);
        child.takeOutput();
        child.go();
        EXPECT_EQ(child.awaitExit(), 128 + signal);
        // The terminal's modes outlive the child while the master side is open.
        termios after{};
        ASSERT_EQ(::tcgetattr(child.master(), &after), 0);
        EXPECT_TRUE(after.c_lflag & ECHO);
        EXPECT_TRUE(after.c_lflag & ICANON);
        // The reset (its last part shows the cursor again), written once.
        const std::string reset = child.takeOutput();
        std::size_t resets = 0;
        for (std::size_t at = reset.find("\x1b[?25h"); at != std::string::npos;
             at = reset.find("\x1b[?25h", at + 1)) {
            ++resets;
        }
        EXPECT_EQ(resets, 1u);
    }
}

}  // namespace
}  // namespace telidx::terminal
