// The ncursesw backend. ncurses is used for output only: the screen model's
// cells are drawn with the wide-character API, only where they changed since
// the last presentation. Input is read from standard input in raw mode,
// waiting in poll() on it and on the signal self-pipe, and decoded by
// KeyDecoder.
#include "terminal/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "terminal/key_decoder.h"
#include "terminal/terminal_signals.h"
#include "text/cp437.h"
#include "text/utf8.h"

// ncurses defines these as macros; they clash with ordinary names.
#undef lines
#undef columns
#undef clear
#undef erase

namespace telidx::terminal {
namespace {

using console::Cell;
using console::Key;
using console::Screen;
using console::Terminated;
using console::Wait;

using SteadyClock = std::chrono::steady_clock;

// How long the rest of an escape sequence may take to arrive before its
// bytes count as typed keys (a lone Esc).
constexpr auto kEscapeDelay = std::chrono::milliseconds(50);

// DOS colour numbers 0-7 in the ANSI order of terminals.
constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

struct TerminalColour {
    int fg;     // terminal colour number
    int bg;     // terminal colour number
    bool bold;  // bright foreground on a terminal of 8 colours
};

TerminalColour terminalColour(const Cell& cell, int colourCount) {
    const int fg = cell.fg & 15;
    const int base = kAnsiOfDos[fg & 7];
    const bool bright = fg >= 8;
    if (colourCount >= 16) return {bright ? base + 8 : base, kAnsiOfDos[cell.bg & 7], false};
    return {base, kAnsiOfDos[cell.bg & 7], bright};
}

bool isBlank(std::uint8_t glyph) {
    return glyph == 0 || glyph == ' ';
}

// Two cells that look alike need no redraw: blanks differ only in their
// background.
bool looksAlike(const Cell& a, const Cell& b) {
    if (a == b) return true;
    return isBlank(a.glyph) && isBlank(b.glyph) && a.bg == b.bg;
}


std::string terminfoString(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return value;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone; nothing more to show
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Glyphs need a UTF-8 locale for their character type; the numeric and
// other categories stay "C". A terminal today takes UTF-8 even where the
// environment names no such locale (a bare "C", for instance).
void useUtf8CharacterType() {
    std::setlocale(LC_CTYPE, "");
    const std::string_view codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8" || codeset == "utf8") return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
}

termios rawInputMode(termios mode) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                           ICRNL | IXON | IXOFF);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

// The lines of the notice for a terminal that is too small, short enough
// for the width at hand.
std::array<std::string, 3> sizeNoticeLines(int rows, int columns) {
    const std::string now = "(NOW " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
    const std::string whole = "PLEASE ENLARGE THE TERMINAL TO 80 x 25 " + now;
    if (static_cast<int>(whole.size()) <= columns) return {whole, "", ""};
    return {"PLEASE ENLARGE THE TERMINAL", "TO 80 x 25", now};
}

}  // namespace

struct CursesTerminal::State {
  public:
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void present(const Screen& screen);
    std::optional<Key> readKey(Wait wait);
    void checkTerminated();
    void finish(const Screen& screen);

  private:
    // Throws Terminated once a termination signal has arrived; redraws
    // after a resize.
    void serviceSignals();
    void onResize();
    void redraw();
    void drawModel();
    void drawCell(int row, int column, const Cell& cell);
    void placeCursor(const Screen& screen);
    void showSizeNotice();
    // One wait in poll() of at most timeoutMs (-1: no limit) for input or a
    // signal; what arrived is read and decoded.
    void waitForInput(int timeoutMs);
    int escapeDelayLeftMs() const;
    void flushStalePartial();
    short pairFor(const TerminalColour& colour);
    std::string finalScreenBytes(const Screen& screen) const;

    TerminalSignals signals_;  // first, so that ncurses installs no handlers of its own
    termios savedInput_{};
    termios rawInput_{};
    SCREEN* curses_ = nullptr;
    int colourCount_ = 0;
    // Colour pairs, made as they are first needed; index fg * 16 + bg.
    std::array<short, 256> pairOf_{};
    short nextPair_ = 1;
    std::string cursorOnBytes_;

    KeyDecoder decoder_;
    SteadyClock::time_point partialSince_{};
    bool inputClosed_ = false;

    std::optional<Screen> model_;  // the last screen given to present()
    std::optional<Screen> shown_;  // what the terminal shows; empty: unknown
    bool tooSmall_ = false;
    bool noticeShown_ = false;
    bool cursorOn_ = false;
    bool finished_ = false;
};

CursesTerminal::State::State() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        throw std::runtime_error("standard input and output must be a terminal");
    }
    if (::tcgetattr(STDIN_FILENO, &savedInput_) != 0) {
        throw std::runtime_error("cannot read the terminal settings");
    }
    useUtf8CharacterType();
    curses_ = newterm(nullptr, stdout, stdin);
    if (curses_ == nullptr) {
        throw std::runtime_error("the terminal type (TERM) is unknown to this system");
    }
    set_term(curses_);
    // A terminal that cannot place the cursor (TERM=dumb, an editor's shell
    // buffer) would show every screen as one run of text.
    if (terminfoString("cup").empty()) {
        endwin();
        delscreen(curses_);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedInput_);
        throw std::runtime_error("the terminal type (TERM) cannot place the cursor");
    }
    raw();
    noecho();
    nonl();
    typeahead(-1);  // never cut an update short to look at input
    leaveok(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        // Pair 0 stays the terminal's own colours: ncurses returns to it
        // after every update, and a plain attribute reset then suffices.
        use_default_colors();
        colourCount_ = COLORS;
    }
    rawInput_ = rawInputMode(savedInput_);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &rawInput_);
    def_prog_mode();

    cursorOnBytes_ = terminfoString("cnorm");
    if (cursorOnBytes_.empty()) cursorOnBytes_ = "\x1b[?25h";
    signals_.armCrashRestore(STDIN_FILENO, savedInput_,
                             terminfoString("sgr0") + cursorOnBytes_ + terminfoString("rmcup"));
    tooSmall_ = LINES < Screen::kRows || COLS < Screen::kColumns;
}

CursesTerminal::State::~State() {
    if (!finished_) {
        endwin();
        std::fflush(stdout);
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedInput_);
        writeAll(STDOUT_FILENO, "\x1b[0m" + cursorOnBytes_);
    }
    signals_.disarmCrashRestore();
    delscreen(curses_);
}

void CursesTerminal::State::present(const Screen& screen) {
    model_ = screen;
    if (finished_) return;
    if (signals_.takeResize()) {
        onResize();
    } else if (tooSmall_) {
        if (!noticeShown_) showSizeNotice();
    } else {
        drawModel();
    }
}

std::optional<Key> CursesTerminal::State::readKey(Wait wait) {
    if (wait == Wait::Poll) {
        serviceSignals();
        if (inputClosed_) throw Terminated(SIGHUP);
        waitForInput(0);
        flushStalePartial();
        if (tooSmall_) {
            while (decoder_.take()) {
            }
            return std::nullopt;
        }
        return decoder_.take();
    }
    for (;;) {
        serviceSignals();
        if (auto key = decoder_.take()) {
            if (tooSmall_) continue;  // typed while the notice showed
            return key;
        }
        if (inputClosed_) throw Terminated(SIGHUP);
        waitForInput(decoder_.hasPartial() ? escapeDelayLeftMs() : -1);
        flushStalePartial();
    }
}

void CursesTerminal::State::checkTerminated() {
    serviceSignals();
}

void CursesTerminal::State::finish(const Screen& screen) {
    if (finished_) return;
    finished_ = true;
    model_ = screen;
    endwin();
    std::fflush(stdout);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedInput_);
    signals_.disarmCrashRestore();
    writeAll(STDOUT_FILENO, finalScreenBytes(screen));
}

void CursesTerminal::State::serviceSignals() {
    if (const int signal = signals_.terminationSignal(); signal != 0) throw Terminated(signal);
    if (!finished_ && signals_.takeResize()) onResize();
}

void CursesTerminal::State::onResize() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    // A resume after a stop lands here too: the shell may have changed the
    // modes meanwhile.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &rawInput_);
    tooSmall_ = LINES < Screen::kRows || COLS < Screen::kColumns;
    redraw();
}

void CursesTerminal::State::redraw() {
    shown_.reset();
    noticeShown_ = false;
    werase(stdscr);
    clearok(curscr, TRUE);
    if (tooSmall_) {
        showSizeNotice();
    } else if (model_) {
        drawModel();
    } else {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

void CursesTerminal::State::drawModel() {
    const Screen& screen = *model_;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            const Cell& cell = screen.cellAt(row, column);
            if (shown_ && looksAlike(shown_->cellAt(row, column), cell)) continue;
            drawCell(row, column, cell);
        }
    }
    shown_ = screen;
    placeCursor(screen);
    wnoutrefresh(stdscr);
    doupdate();
}

void CursesTerminal::State::drawCell(int row, int column, const Cell& cell) {
    wchar_t glyph = static_cast<wchar_t>(text::cp437::toUnicode(cell.glyph));
    // A character the locale does not take as one column would shift the
    // rest of the row.
    if (::wcwidth(glyph) != 1) glyph = isBlank(cell.glyph) ? L' ' : L'?';
    const wchar_t text[2] = {glyph, L'\0'};
    const TerminalColour colour = terminalColour(cell, colourCount_);
    attr_t attributes = A_NORMAL;
    if (colour.bold) attributes |= A_BOLD;
    if (cell.blink) attributes |= A_BLINK;
    const short pair = colourCount_ > 0 ? pairFor(colour) : 0;
    cchar_t styled{};
    setcchar(&styled, text, attributes, pair, nullptr);
    // The bottom-right cell of a window reports an error after it was
    // stored, since the cursor cannot move past it.
    mvwadd_wch(stdscr, row - 1, column - 1, &styled);
}

void CursesTerminal::State::placeCursor(const Screen& screen) {
    if (screen.cursorVisible()) {
        if (!cursorOn_) curs_set(1);
        cursorOn_ = true;
        leaveok(stdscr, FALSE);
        wmove(stdscr, screen.cursorRow() - 1, screen.cursorColumn() - 1);
    } else {
        if (cursorOn_) curs_set(0);
        cursorOn_ = false;
        leaveok(stdscr, TRUE);
    }
}

void CursesTerminal::State::showSizeNotice() {
    if (cursorOn_) curs_set(0);
    cursorOn_ = false;
    leaveok(stdscr, TRUE);
    int row = 0;
    for (const std::string& line : sizeNoticeLines(LINES, COLS)) {
        if (line.empty() || row >= LINES) continue;
        mvwaddnstr(stdscr, row++, 0, line.c_str(), COLS);
    }
    noticeShown_ = true;
    wnoutrefresh(stdscr);
    doupdate();
}

void CursesTerminal::State::waitForInput(int timeoutMs) {
    std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}}};
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) inputClosed_ = true;
        return;
    }
    if (fds[1].revents & POLLIN) signals_.drain();
    if (fds[0].revents & POLLIN) {
        std::array<char, 512> buffer;
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n > 0) {
            decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            if (decoder_.hasPartial()) partialSince_ = SteadyClock::now();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            inputClosed_ = true;
        }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        inputClosed_ = true;
    }
}

int CursesTerminal::State::escapeDelayLeftMs() const {
    const auto left = kEscapeDelay - (SteadyClock::now() - partialSince_);
    if (left <= SteadyClock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void CursesTerminal::State::flushStalePartial() {
    if (decoder_.hasPartial() && SteadyClock::now() - partialSince_ >= kEscapeDelay) {
        decoder_.flushPending();
    }
}

short CursesTerminal::State::pairFor(const TerminalColour& colour) {
    const int index = colour.fg * 16 + colour.bg;
    if (pairOf_[index] != 0) return pairOf_[index];
    if (nextPair_ >= COLOR_PAIRS) return 0;
    init_pair(nextPair_, static_cast<short>(colour.fg), static_cast<short>(colour.bg));
    pairOf_[index] = nextPair_;
    return nextPair_++;
}

// The last screen for the terminal's normal screen, written after ncurses
// has let go: rows in their colours up to the last one that shows anything,
// then the cursor at the start of the row below. Grey on black and black
// backgrounds are given as the terminal's own colours, so what follows at
// the shell prompt matches.
std::string CursesTerminal::State::finalScreenBytes(const Screen& screen) const {
    const int width = std::min(COLS > 0 ? COLS : Screen::kColumns, Screen::kColumns);
    auto shownLength = [&](int row) {
        for (int column = width; column >= 1; --column) {
            const Cell& cell = screen.cellAt(row, column);
            if (!isBlank(cell.glyph) || cell.bg != 0) return column;
        }
        return 0;
    };
    int lastRow = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (shownLength(row) > 0) lastRow = row;
    }
    auto attributesOf = [&](const Cell& cell) {
        std::string sgr = "\x1b[0";
        const TerminalColour colour = terminalColour(cell, colourCount_);
        if (colour.bold) sgr += ";1";
        if (cell.blink) sgr += ";5";
        if (colourCount_ > 0 && !(cell.fg == 7 && cell.bg == 0)) {
            const int fg = colour.fg;
            sgr += ";" + std::to_string(fg >= 8 ? 90 + fg - 8 : 30 + fg);
            if (cell.bg != 0) sgr += ";" + std::to_string(40 + colour.bg);
        }
        return sgr + "m";
    };

    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    for (int row = 1; row <= lastRow; ++row) {
        std::string current;
        const int length = shownLength(row);
        for (int column = 1; column <= length; ++column) {
            const Cell& cell = screen.cellAt(row, column);
            std::string sgr = attributesOf(cell);
            if (sgr != current) {
                out += sgr;
                current = std::move(sgr);
            }
            text::appendUtf8(out, text::cp437::toUnicode(cell.glyph));
        }
        out += "\x1b[0m\r\n";
    }
    return out + cursorOnBytes_;
}

CursesTerminal::CursesTerminal() : state_(std::make_unique<State>()) {}
CursesTerminal::~CursesTerminal() = default;

void CursesTerminal::present(const Screen& screen) {
    state_->present(screen);
}
std::optional<Key> CursesTerminal::readKey(Wait wait) {
    return state_->readKey(wait);
}
void CursesTerminal::checkTerminated() {
    state_->checkTerminated();
}
void CursesTerminal::finish(const Screen& screen) {
    state_->finish(screen);
}

}  // namespace telidx::terminal
