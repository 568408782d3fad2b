// The terminal backend: owns the terminal's descriptors, its modes and its
// signals, waits in poll() on standard input and the signal self-pipe, and
// puts through a ScreenWriter what the screen model shows, in the strings of
// the terminal's terminfo description (the ncurses terminal database). The
// keys are decoded by KeyDecoder.
#include "terminal/terminfo_terminal.h"

#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "charset/locale_charset.h"
#include "charset/transliteration.h"
#include "posix/terminal_modes.h"
#include "posix/writes.h"
#include "terminal/glyph_forms.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo_keys.h"

namespace telidx::terminal {
namespace {

using console::Key;
using console::Screen;
using console::Terminated;
using console::Wait;

using SteadyClock = std::chrono::steady_clock;

// How long a terminal asked to grow has to do so before the notice for a
// small terminal shows.
constexpr auto kGrowthDelay = std::chrono::milliseconds(250);

// The smallest terminal the screen shows in: 24 rows show a window on it.
constexpr int kLeastRows = Screen::kRows - 1;

// A terminal that is gone has nothing more to show: what it did not take is
// dropped.
void writeAll(int fd, std::string_view bytes) {
    posix::writeAll(fd, bytes);
}

// The lines of the notice for a terminal that is too small, short enough
// for the width at hand. Keys typed meanwhile are dropped, so it says how to
// quit.
std::vector<std::string> sizeNoticeLines(int rows, int columns) {
    const std::string now = "(NOW " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
    const std::string whole = "PLEASE ENLARGE THE TERMINAL TO 80 x 24 " + now;
    const std::string quit = "OR PRESS CTRL-C TO QUIT";
    if (static_cast<int>(whole.size()) <= columns) return {whole, quit};
    return {"PLEASE ENLARGE THE TERMINAL", "TO 80 x 24", now, "OR PRESS CTRL-C", "TO QUIT"};
}

}  // namespace

struct TerminfoTerminal::State {
  public:
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    void present(const Screen& screen);
    std::optional<Key> readKey(Wait wait);
    std::optional<Key> readKeyOrInput(int fd, std::chrono::milliseconds timeout);
    void discardTypeahead();
    void bell();
    void checkTerminated();
    void finish(const Screen& screen);

  private:
    // The terminal's output: its capabilities, for the line drawing set only
    // where the glyph forms use it.
    void loadOutput(const std::string& charset);
    // Throws Terminated once a termination signal has arrived; redraws
    // after a resize.
    void serviceSignals();
    // The suspend key: the terminal as it was, the process stopped; once it
    // is continued, raw mode and the whole screen again.
    void suspend();
    void onResize();
    void redraw();
    void drawModel();
    void showSizeNotice();
    void readTerminalSize();
    // A terminal that started smaller than 80 x 24 is asked to grow to
    // 80 x 25 (the xterm window operation, which terminals that do not
    // allow it ignore).
    void askToGrow();
    // Waits a moment for the terminal to answer that request by growing.
    void awaitGrowth();
    // The next key; with a device (not -1), nullopt once it has something to
    // read or has hung up, or when until has passed.
    std::optional<Key> waitForKey(int device, std::optional<SteadyClock::time_point> until);
    // One wait in poll() of at most timeoutMs (-1: no limit) for input or a
    // signal, and for the descriptor `device` when it is not -1; what
    // arrived from the terminal is read and decoded. True when the device
    // has something to read or has hung up.
    bool waitForInput(int timeoutMs, int device = -1);
    // Colours, scrolling region, cursor and the normal screen back as they
    // were.
    std::string leavingBytes();
    // Those bytes sent, and the terminal's own modes back once they are out.
    void leaveTerminal();
    // The alternate screen, the line drawing set and the colours back to the
    // terminal's own.
    std::string enteringBytes();

    // The keys: every use of the decoder is here. Bytes read are fed with
    // the time they came; the decoder says until when poll() may wait
    // before a partial sequence counts as typed.
    void makeDecoder(const std::string& charset);
    void feedKeys(std::string_view bytes);
    // The next decoded key, a bell for what the decoder refused.
    std::optional<Key> takeKey();
    void dropKeys();
    // How long poll() may wait before the decoder's deadline; -1 when it
    // holds nothing.
    int millisecondsToDeadline() const;
    // A bell for typed characters that the decoder refused.
    void ringForRefused();
    // The code page 437 form of a typed character without a byte of its own;
    // the conversion is opened at the first such character.
    std::optional<std::string> transliterate(char32_t c);

    TerminalSignals signals_;  // first, so that its handlers are in place before any output
    std::optional<posix::TerminalModes> inputModes_;  // standard input's, as found
    termios keyByKey_{};
    std::optional<TerminfoEntry> terminfo_;
    TerminalCapabilities caps_;
    GlyphForms forms_;
    int rows_ = Screen::kRows;
    int columns_ = Screen::kColumns;
    ScreenWriter writer_{caps_, forms_};

    KeyDecoder decoder_;
    std::optional<charset::Transliterator> transliterator_;
    bool transliterationFailed_ = false;
    bool inputClosed_ = false;

    std::optional<Screen> model_;  // the last screen given to present()
    bool tooSmall_ = false;
    bool growthAsked_ = false;  // and not yet awaited
    bool noticeShown_ = false;
    bool finished_ = false;
};

TerminfoTerminal::State::State() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        throw std::runtime_error("standard input and output must be a terminal");
    }
    inputModes_ = posix::TerminalModes::read(STDIN_FILENO, TCSADRAIN);
    if (!inputModes_) throw std::runtime_error("cannot read the terminal settings");
    const std::string charset = charset::selectLocaleCharset();
    terminfo_.emplace();
    loadOutput(charset);
    // While the terminfo entry is loaded, so that the decoder can read the
    // terminal's key strings.
    makeDecoder(charset);
    // A terminal that cannot place the cursor (TERM=dumb, an editor's shell
    // buffer) would show every screen as one run of text.
    if (caps_.cup.empty() || caps_.clear.empty()) {
        throw std::runtime_error("the terminal type (TERM) cannot place the cursor");
    }
    keyByKey_ = posix::keyByKeyModes(inputModes_->original());
    inputModes_->apply(keyByKey_);
    // Where standard output is another terminal, its line feed may also
    // return to column 1 and cannot serve as a move down.
    if (const auto output = posix::TerminalModes::read(STDOUT_FILENO);
        output && (output->original().c_oflag & OPOST) && (output->original().c_oflag & ONLCR) &&
        caps_.cud1 == "\n") {
        caps_.cud1.clear();
    }
    signals_.armCrashRestore(*inputModes_, caps_.rmacs + caps_.sgr0 + caps_.cnorm + caps_.rmcup);
    readTerminalSize();
    writeAll(STDOUT_FILENO, enteringBytes());
    if (tooSmall_) askToGrow();
}

TerminfoTerminal::State::~State() {
    if (!finished_) {
        leaveTerminal();
        writeAll(STDOUT_FILENO, caps_.sgr0 + caps_.cnorm);
    }
    signals_.disarmCrashRestore();
}

void TerminfoTerminal::State::loadOutput(const std::string& charset) {
    caps_ = TerminalCapabilities::ofLoadedEntry();
    const bool lineDrawingSet = !caps_.smacs.empty() && !caps_.rmacs.empty();
    forms_ = GlyphForms(charset, lineDrawingSet ? caps_.acsc : std::string());
    if (!forms_.usesLineDrawing()) {
        caps_.smacs.clear();
        caps_.rmacs.clear();
        caps_.enacs.clear();
    }
}

void TerminfoTerminal::State::present(const Screen& screen) {
    model_ = screen;
    if (finished_) return;
    if (growthAsked_) awaitGrowth();
    if (signals_.takeResize()) {
        onResize();
    } else if (tooSmall_) {
        if (!noticeShown_) showSizeNotice();
    } else {
        drawModel();
    }
}

std::optional<Key> TerminfoTerminal::State::readKey(Wait wait) {
    if (wait == Wait::Poll) {
        serviceSignals();
        if (inputClosed_) throw Terminated(SIGHUP);
        waitForInput(0);
        if (tooSmall_) {
            dropKeys();
            return std::nullopt;
        }
        return takeKey();
    }
    return waitForKey(-1, std::nullopt);
}

std::optional<Key> TerminfoTerminal::State::readKeyOrInput(int fd,
                                                           std::chrono::milliseconds timeout) {
    return waitForKey(fd, SteadyClock::now() + timeout);
}

std::optional<Key> TerminfoTerminal::State::waitForKey(
    int device, std::optional<SteadyClock::time_point> until) {
    bool deviceReady = false;
    bool timeUp = false;
    for (;;) {
        serviceSignals();
        if (auto key = takeKey()) {
            if (tooSmall_) continue;  // typed while the notice showed
            return key;
        }
        if (inputClosed_) throw Terminated(SIGHUP);
        if (deviceReady || timeUp) return std::nullopt;
        // A lone Esc is a key once the escape delay has passed without more.
        int waitMs = millisecondsToDeadline();
        if (until) {
            const int leftMs = posix::millisecondsUntil(*until);
            waitMs = waitMs < 0 ? leftMs : std::min(waitMs, leftMs);
            timeUp = leftMs == 0;
        }
        deviceReady = waitForInput(waitMs, device);
    }
}

// What the screen asks is sent first (a slow line may still be sending it);
// then the bytes the terminal holds and the keys decoded or half decoded
// from earlier reads go.
void TerminfoTerminal::State::discardTypeahead() {
    ::tcdrain(STDOUT_FILENO);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    dropKeys();
}

void TerminfoTerminal::State::bell() {
    if (!finished_) writeAll(STDOUT_FILENO, caps_.bel);
}

void TerminfoTerminal::State::checkTerminated() {
    serviceSignals();
}

void TerminfoTerminal::State::finish(const Screen& screen) {
    if (finished_) return;
    finished_ = true;
    model_ = screen;
    leaveTerminal();
    signals_.disarmCrashRestore();
    writeAll(STDOUT_FILENO, writer_.finalScreen(screen));
}

void TerminfoTerminal::State::serviceSignals() {
    if (const int signal = signals_.terminationSignal(); signal != 0) throw Terminated(signal);
    if (!finished_ && signals_.takeSuspend()) suspend();
    if (!finished_ && signals_.takeResize()) onResize();
}

void TerminfoTerminal::State::suspend() {
    leaveTerminal();
    signals_.stopProcess();
    inputModes_->apply(keyByKey_);
    writeAll(STDOUT_FILENO, enteringBytes());
    // The continue signal's redraw is this one.
    signals_.takeResize();
    readTerminalSize();
    redraw();
}

void TerminfoTerminal::State::onResize() {
    // A resume after a stop lands here too: the shell may have changed the
    // modes meanwhile.
    inputModes_->apply(keyByKey_);
    readTerminalSize();
    redraw();
}

void TerminfoTerminal::State::readTerminalSize() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    } else {
        rows_ = std::max(caps_.lines, 1);
        columns_ = std::max(caps_.columns, 1);
    }
    tooSmall_ = rows_ < kLeastRows || columns_ < Screen::kColumns;
    if (!tooSmall_) writer_.setTerminalSize(rows_, columns_);
}

void TerminfoTerminal::State::askToGrow() {
    // Only a terminal that takes ECMA-48 control sequences is sent one.
    if (!caps_.cup.starts_with("\x1b[")) return;
    const int rows = std::max(rows_, Screen::kRows);
    const int columns = std::max(columns_, Screen::kColumns);
    writeAll(STDOUT_FILENO, "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t");
    growthAsked_ = true;
}

void TerminfoTerminal::State::awaitGrowth() {
    growthAsked_ = false;
    const auto deadline = SteadyClock::now() + kGrowthDelay;
    while (tooSmall_ && signals_.terminationSignal() == 0) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) return;
        pollfd wake{signals_.wakeFd(), POLLIN, 0};
        if (::poll(&wake, 1, static_cast<int>(left)) > 0) signals_.drain();
        if (signals_.takeResize()) onResize();
    }
}

void TerminfoTerminal::State::redraw() {
    noticeShown_ = false;
    writer_.forget();
    if (tooSmall_) {
        showSizeNotice();
    } else if (model_) {
        drawModel();
    } else {
        writeAll(STDOUT_FILENO, caps_.sgr0 + caps_.clear);
    }
}

void TerminfoTerminal::State::drawModel() {
    writeAll(STDOUT_FILENO, writer_.update(*model_));
}

void TerminfoTerminal::State::showSizeNotice() {
    std::string out = writer_.reset();
    out += caps_.clear;
    out += writer_.hideCursor();
    int row = 0;
    for (const std::string& line : sizeNoticeLines(rows_, columns_)) {
        if (row >= rows_) break;
        out += withParameters(caps_.cup, row++, 0);
        out += line.substr(0, static_cast<std::size_t>(columns_));
    }
    noticeShown_ = true;
    writeAll(STDOUT_FILENO, out);
}

std::string TerminfoTerminal::State::leavingBytes() {
    return writer_.reset() + caps_.cnorm + caps_.rmcup;
}

void TerminfoTerminal::State::leaveTerminal() {
    writeAll(STDOUT_FILENO, leavingBytes());
    inputModes_->restore();
}

std::string TerminfoTerminal::State::enteringBytes() {
    return caps_.smcup + caps_.enacs + writer_.reset();
}

bool TerminfoTerminal::State::waitForInput(int timeoutMs, int device) {
    std::array<pollfd, 3> fds{
        {{STDIN_FILENO, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}, {device, POLLIN, 0}}};
    const nfds_t count = device >= 0 ? 3 : 2;
    const int ready = ::poll(fds.data(), count, timeoutMs);
    if (ready < 0) {
        if (errno != EINTR) inputClosed_ = true;
        return false;
    }
    if (fds[1].revents & POLLIN) signals_.drain();
    if (fds[0].revents & POLLIN) {
        std::array<char, 512> buffer;
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n > 0) {
            feedKeys(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            // What was typed may be a password: no copy stays on the stack.
            explicit_bzero(buffer.data(), static_cast<std::size_t>(n));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            inputClosed_ = true;
        }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        inputClosed_ = true;
    }
    return count == 3 && fds[2].revents != 0;
}

void TerminfoTerminal::State::makeDecoder(const std::string& charset) {
    decoder_ = KeyDecoder(
        charset, [this](char32_t c) { return transliterate(c); }, terminfoKeyStrings());
}

void TerminfoTerminal::State::feedKeys(std::string_view bytes) {
    decoder_.feed(bytes, SteadyClock::now());
    ringForRefused();
}

std::optional<Key> TerminfoTerminal::State::takeKey() {
    std::optional<Key> key = decoder_.take(SteadyClock::now());
    ringForRefused();
    return key;
}

void TerminfoTerminal::State::dropKeys() {
    decoder_.discard();
}

int TerminfoTerminal::State::millisecondsToDeadline() const {
    const std::optional<SteadyClock::time_point> deadline = decoder_.deadline();
    if (!deadline) return -1;
    const auto left = *deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void TerminfoTerminal::State::ringForRefused() {
    if (decoder_.takeRefused() > 0) bell();
}

std::optional<std::string> TerminfoTerminal::State::transliterate(char32_t c) {
    if (!transliterator_ && !transliterationFailed_) {
        try {
            transliterator_.emplace();
        } catch (const std::runtime_error&) {
            transliterationFailed_ = true;  // every such character is refused
        }
    }
    return transliterator_ ? transliterator_->toCp437(c) : std::nullopt;
}

TerminfoTerminal::TerminfoTerminal() : state_(std::make_unique<State>()) {}
TerminfoTerminal::~TerminfoTerminal() = default;

void TerminfoTerminal::present(const Screen& screen) {
    state_->present(screen);
}
std::optional<Key> TerminfoTerminal::readKey(Wait wait) {
    return state_->readKey(wait);
}
std::optional<Key> TerminfoTerminal::readKeyOrInput(int fd, std::chrono::milliseconds timeout) {
    return state_->readKeyOrInput(fd, timeout);
}
void TerminfoTerminal::discardTypeahead() {
    state_->discardTypeahead();
}

void TerminfoTerminal::bell() {
    state_->bell();
}
void TerminfoTerminal::checkTerminated() {
    state_->checkTerminated();
}
void TerminfoTerminal::finish(const Screen& screen) {
    state_->finish(screen);
}

}  // namespace telidx::terminal
