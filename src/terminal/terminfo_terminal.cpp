// The terminal backend. Output follows the terminal's terminfo description
// (ncurses' terminal database): a ScreenWriter keeps what each terminal cell
// holds, the colours and attributes last sent and the cursor, so an update
// sends only the cells that changed, the cheapest cursor moves between them
// and no colour that is already in effect. A scroll of the model becomes the
// terminal's own scroll. Input is read from standard input in raw mode,
// waiting in poll() on it and on the signal self-pipe, and decoded by
// KeyDecoder.
#include "terminal/terminfo_terminal.h"

#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "charset/locale_charset.h"
#include "charset/transliteration.h"
#include "posix/terminal_modes.h"
#include "posix/writes.h"
#include "terminal/glyph_forms.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo_keys.h"

// term.h defines every capability name as a macro; these clash with
// ordinary names.
#undef lines
#undef columns
#undef bell

namespace telidx::terminal {
namespace {

using console::Cell;
using console::Key;
using console::Screen;
using console::Terminated;
using console::Wait;

using SteadyClock = std::chrono::steady_clock;

// How long a terminal asked to grow to 80x25 has to do so before the notice
// for a small terminal shows.
constexpr auto kGrowthDelay = std::chrono::milliseconds(250);

// DOS colour numbers 0-7 in the ANSI order of terminals.
constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

// A colour number meaning the terminal's own colour (after a reset).
constexpr int kDefaultColour = -1;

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

// Terminal emulators need no delays; a "$<5>" padding mark in a
// description is dropped rather than sent.
std::string withoutPadding(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string terminfoString(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(value);
}

bool terminfoFlag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
}

int terminfoNumber(const char* name) {
    return tigetnum(const_cast<char*>(name));
}

// A capability with its parameters filled in; empty when the terminal has
// no such capability.
std::string withParameters(const std::string& capability, int first, int second = 0) {
    if (capability.empty()) return {};
    const char* filled = tiparm(capability.c_str(), first, second);
    return filled == nullptr ? std::string() : withoutPadding(filled);
}

// A capability of one parameter, filled in once for each value it is used
// with (0 to 79: a row, a column, a count or a colour).
class FilledCapability {
  public:
    FilledCapability() = default;
    explicit FilledCapability(std::string capability) : capability_(std::move(capability)) {}
    bool empty() const { return capability_.empty(); }
    // Empty when the terminal has no such capability.
    const std::string& operator()(int value) const {
        static const std::string kNone;
        if (value < 0 || value >= static_cast<int>(filled_.size())) return kNone;
        std::optional<std::string>& slot = filled_[static_cast<std::size_t>(value)];
        if (!slot) slot = withParameters(capability_, value);
        return *slot;
    }

  private:
    std::string capability_;
    mutable std::array<std::optional<std::string>, Screen::kColumns> filled_{};
};

// A terminal that is gone has nothing more to show: what it did not take is
// dropped.
void writeAll(int fd, std::string_view bytes) {
    posix::writeAll(fd, bytes);
}

// The lines of the notice for a terminal that is too small, short enough
// for the width at hand.
std::array<std::string, 3> sizeNoticeLines(int rows, int columns) {
    const std::string now = "(NOW " + std::to_string(columns) + " x " + std::to_string(rows) + ")";
    const std::string whole = "PLEASE ENLARGE THE TERMINAL TO 80 x 25 " + now;
    if (static_cast<int>(whole.size()) <= columns) return {whole, "", ""};
    return {"PLEASE ENLARGE THE TERMINAL", "TO 80 x 25", now};
}

// The terminal's terminfo description, loaded for standard output and
// released with the value.
class TerminfoEntry {
  public:
    TerminfoEntry() {
        int status = 0;
        if (setupterm(nullptr, STDOUT_FILENO, &status) != 0) {
            throw std::runtime_error("the terminal type (TERM) is unknown to this system");
        }
    }
    ~TerminfoEntry() { del_curterm(cur_term); }
    TerminfoEntry(const TerminfoEntry&) = delete;
    TerminfoEntry& operator=(const TerminfoEntry&) = delete;
};

// What the terminal can do, from its terminfo description.
struct Capabilities {
    std::string cup, cub1, cud1, cuu1, cr;
    FilledCapability hpa, vpa, cuf, setaf, setab;
    std::string clear, el, sgr0, bold, blink;
    std::string civis, cnorm, smcup, rmcup, csr, ind, indn, bel;
    std::string smacs, rmacs, enacs;  // the line drawing set, where the forms use it
    GlyphForms forms;
    bool backColourErase = false;  // an erase or scroll fills with the current background
    bool autoMargin = false;
    bool eatsNewline = false;  // writing the last column does not wrap at once
    int colours = 0;           // 0: no colours

    // charset: the locale's, which the terminal is taken to speak.
    static Capabilities ofTerminal(const std::string& charset) {
        Capabilities c;
        c.cup = terminfoString("cup");
        c.hpa = FilledCapability(terminfoString("hpa"));
        c.vpa = FilledCapability(terminfoString("vpa"));
        c.cuf = FilledCapability(terminfoString("cuf"));
        c.cub1 = terminfoString("cub1");
        c.cud1 = terminfoString("cud1");
        c.cuu1 = terminfoString("cuu1");
        c.cr = terminfoString("cr");
        c.clear = terminfoString("clear");
        c.el = terminfoString("el");
        c.sgr0 = terminfoString("sgr0");
        c.bold = terminfoString("bold");
        c.blink = terminfoString("blink");
        c.setaf = FilledCapability(terminfoString("setaf"));
        c.setab = FilledCapability(terminfoString("setab"));
        c.civis = terminfoString("civis");
        c.cnorm = terminfoString("cnorm");
        c.smcup = terminfoString("smcup");
        c.rmcup = terminfoString("rmcup");
        c.csr = terminfoString("csr");
        c.ind = terminfoString("ind");
        c.indn = terminfoString("indn");
        c.bel = terminfoString("bel");
        c.backColourErase = terminfoFlag("bce");
        c.autoMargin = terminfoFlag("am");
        c.eatsNewline = terminfoFlag("xenl");
        const int colours = terminfoNumber("colors");
        if (!c.setaf.empty() && !c.setab.empty() && colours >= 8) c.colours = colours;
        if (c.cnorm.empty()) c.cnorm = "\x1b[?25h";
        const std::string smacs = terminfoString("smacs");
        const std::string rmacs = terminfoString("rmacs");
        const bool lineDrawingSet = !smacs.empty() && !rmacs.empty();
        c.forms = GlyphForms(charset, lineDrawingSet ? terminfoString("acsc") : std::string());
        if (c.forms.usesLineDrawing()) {
            c.smacs = smacs;
            c.rmacs = rmacs;
            c.enacs = terminfoString("enacs");
        }
        return c;
    }
};

// The colours and attributes in effect for what the terminal writes next.
struct Pen {
    int fg = kDefaultColour;
    int bg = kDefaultColour;
    bool bold = false;
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// What one terminal cell holds: a model cell written there, or the blank an
// erase or a scroll left in a background colour.
struct TerminalCell {
    Cell written{};
    bool erased = true;
    int erasedBg = kDefaultColour;
};

struct Position {
    int row;
    int column;
};

using Way = std::optional<std::string>;  // empty: not possible this way

Way shortest(std::initializer_list<Way> ways) {
    Way best;
    for (const Way& way : ways) {
        if (way && (!best || way->size() < best->size())) best = way;
    }
    return best;
}

// A few single steps at most; more of them are longer than any jump.
Way steps(const std::string& step, int times) {
    constexpr int kMostSteps = 4;
    if (step.empty() || times > kMostSteps) return std::nullopt;
    std::string way;
    for (int i = 0; i < times; ++i) way += step;
    return way;
}

Way filled(const FilledCapability& capability, int value) {
    const std::string& way = capability(value);
    return way.empty() ? Way() : Way(way);
}

// Turns screen models into the bytes that bring the terminal from what it
// shows to the next model.
class ScreenWriter {
  public:
    explicit ScreenWriter(const Capabilities& caps) : caps_(caps) {}

    // What the terminal shows is not known (a resize, a notice written over
    // it): the next update starts from a cleared screen.
    void forget() { known_ = false; }

    // Rows 1-25 of a taller terminal are made the scrolling region.
    void setTerminalSize(int rows, int columns) {
        terminalRows_ = rows;
        terminalColumns_ = columns;
        forget();
    }

    std::string update(const Screen& model);
    // The colours back to the terminal's own and the scrolling region to the
    // whole terminal, for leaving it.
    std::string reset();
    // The bytes that show or hide the cursor (with the model's cursor).
    std::string cursorBytes(const Screen& model);

  private:
    using Cells = std::array<TerminalCell, Screen::kRows * Screen::kColumns>;
    static int index(int row, int column) { return (row - 1) * Screen::kColumns + column - 1; }

    Pen penOf(const Cell& cell) const;
    bool shows(const TerminalCell& held, const Cell& wanted) const;
    void clearAll(const Screen& model);
    void scrollUp(int lines, const Screen& model);
    void drawRow(const Screen& model, int row);
    bool cheaperToWriteOver(const Screen& model, int row, int from, int to) const;
    int erasableEnd(const Screen& model, int row) const;
    void eraseRowEnd(int row, int from, int bg);
    void writeCell(int row, int column, const Cell& cell);
    void moveTo(int row, int column);
    std::string motion(Position to) const;
    Way verticalMotion(Position from, Position to) const;
    Way horizontalMotion(Position from, Position to) const;
    std::string penChange(const std::optional<Pen>& from, const Pen& to) const;
    void usePen(const Pen& to);
    // The character set that the form is written in, selected.
    void useSetOf(const GlyphForm& form);
    void useBackground(int bg);
    int fillBackground(int bg) const;

    const Capabilities& caps_;
    int terminalRows_ = Screen::kRows;
    int terminalColumns_ = Screen::kColumns;
    bool known_ = false;
    Cells cells_{};
    std::uint64_t scrollCount_ = 0;  // the model's, when last drawn
    std::optional<Pen> pen_;         // empty: unknown
    std::optional<Position> cursor_;
    bool cursorShown_ = true;   // until hidden: the terminal's own state is unknown
    bool lineDrawing_ = false;  // the alternate character set is selected
    std::string out_;
};

Pen ScreenWriter::penOf(const Cell& cell) const {
    const TerminalColour colour = terminalColour(cell, caps_.colours);
    if (caps_.colours == 0) return {kDefaultColour, kDefaultColour, colour.bold, cell.blink};
    return {colour.fg, colour.bg, colour.bold, cell.blink};
}

// A blank shows only its background, so an erased cell of that background
// holds it; every other cell must be the one written.
bool ScreenWriter::shows(const TerminalCell& held, const Cell& wanted) const {
    if (!held.erased) return held.written == wanted;
    return isBlank(wanted.glyph) && held.erasedBg == penOf(wanted).bg;
}

// The background a clear or a scroll leaves when asked for `bg`: that one
// where erasing uses the current background, else the terminal's own.
int ScreenWriter::fillBackground(int bg) const {
    return caps_.backColourErase ? bg : kDefaultColour;
}

std::string ScreenWriter::update(const Screen& model) {
    out_.clear();
    if (!model.cursorVisible()) out_ += cursorBytes(model);
    const std::uint64_t scrolled = model.scrollCount() - scrollCount_;
    if (!known_) {
        clearAll(model);
    } else if (model.scrollCount() > scrollCount_ && scrolled < Screen::kRows) {
        scrollUp(static_cast<int>(scrolled), model);
    }
    scrollCount_ = model.scrollCount();
    for (int row = 1; row <= Screen::kRows; ++row) drawRow(model, row);
    out_ += cursorBytes(model);
    return std::move(out_);
}

std::string ScreenWriter::cursorBytes(const Screen& model) {
    std::string bytes;
    if (model.cursorVisible()) {
        const Position at{model.cursorRow(), model.cursorColumn()};
        bytes += motion(at);
        cursor_ = at;
        if (!cursorShown_) bytes += caps_.cnorm;
        cursorShown_ = true;
    } else if (cursorShown_) {
        bytes += caps_.civis;
        cursorShown_ = false;
    }
    return bytes;
}

std::string ScreenWriter::reset() {
    std::string bytes = lineDrawing_ ? caps_.rmacs : std::string();
    lineDrawing_ = false;
    bytes += caps_.sgr0;
    if (terminalRows_ != Screen::kRows) bytes += withParameters(caps_.csr, 0, terminalRows_ - 1);
    pen_.reset();
    cursor_.reset();
    // Whoever has the terminal next may show the cursor: the next update
    // hides it again where the model does.
    cursorShown_ = true;
    forget();
    return bytes;
}

// Clears the terminal in the background most of the model uses, so that
// only the cells that differ from it are written.
void ScreenWriter::clearAll(const Screen& model) {
    std::array<int, 8> uses{};
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            ++uses[model.cellAt(row, column).bg & 7];
        }
    }
    const auto most = static_cast<int>(std::max_element(uses.begin(), uses.end()) - uses.begin());
    Cell blank{};
    blank.bg = static_cast<std::uint8_t>(most);
    const int fill = fillBackground(penOf(blank).bg);

    if (terminalRows_ != Screen::kRows) out_ += withParameters(caps_.csr, 0, Screen::kRows - 1);
    if (fill == kDefaultColour) {
        usePen(Pen{});
    } else {
        useBackground(fill);
    }
    out_ += caps_.clear;
    cells_.fill(TerminalCell{Cell{}, true, fill});
    cursor_ = Position{1, 1};
    known_ = true;
}

// The terminal scrolls rows 1-25 up by `lines` as the model did; the rows
// that come in are blank in the background of the model's last cell, where
// the terminal fills them so.
void ScreenWriter::scrollUp(int lines, const Screen& model) {
    const bool canScroll = (!caps_.ind.empty() || !caps_.indn.empty()) &&
                           (terminalRows_ == Screen::kRows || !caps_.csr.empty());
    if (!canScroll) return;
    const int fill = fillBackground(penOf(model.cellAt(Screen::kRows, Screen::kColumns)).bg);
    if (fill == kDefaultColour) {
        usePen(Pen{});
    } else {
        useBackground(fill);
    }
    moveTo(Screen::kRows, 1);
    std::string repeated;
    for (int i = 0; i < lines; ++i) repeated += caps_.ind;
    const std::string counted = lines > 1 ? withParameters(caps_.indn, lines) : std::string();
    out_ += (!counted.empty() && (repeated.empty() || counted.size() < repeated.size())) ? counted
                                                                                         : repeated;
    std::move(cells_.begin() + lines * Screen::kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - lines * Screen::kColumns, cells_.end(),
              TerminalCell{Cell{}, true, fill});
}

// Writes the cells of the row that the terminal does not hold yet. A short
// run of unchanged cells between two changes is written over when that is
// cheaper than moving past it; blanks to the row's end are erased where the
// terminal erases in the current background.
void ScreenWriter::drawRow(const Screen& model, int row) {
    auto changed = [&](int column) {
        return !shows(cells_[index(row, column)], model.cellAt(row, column));
    };
    auto nextChange = [&](int column) {
        while (column <= Screen::kColumns && !changed(column)) ++column;
        return column;
    };
    const int erasable = erasableEnd(model, row);
    for (int column = nextChange(1); column <= Screen::kColumns;) {
        if (column >= erasable) {
            eraseRowEnd(row, column, penOf(model.cellAt(row, column)).bg);
            return;
        }
        writeCell(row, column, model.cellAt(row, column));
        const int next = nextChange(column + 1);
        if (next > column + 1 && next <= Screen::kColumns &&
            cheaperToWriteOver(model, row, column + 1, next)) {
            for (int c = column + 1; c < next; ++c) writeCell(row, c, model.cellAt(row, c));
        }
        column = next;
    }
}

// Whether writing the unchanged cells [from, to) costs less than moving the
// cursor past them to the change at `to`.
bool ScreenWriter::cheaperToWriteOver(const Screen& model, int row, int from, int to) const {
    if (!cursor_) return false;
    std::size_t over = 0;
    std::optional<Pen> pen = pen_;
    for (int column = from; column < to; ++column) {
        const Cell& cell = model.cellAt(row, column);
        if (!pen || !(*pen == penOf(cell))) over += penChange(pen, penOf(cell)).size();
        pen = penOf(cell);
        over += caps_.forms[cell.glyph].bytes.size();
    }
    // Either way the pen then turns to what the change at `to` needs.
    const Pen atChange = penOf(model.cellAt(row, to));
    const std::size_t overThenPen = over + penChange(pen, atChange).size();
    const std::size_t moveThenPen =
        motion(Position{row, to}).size() + penChange(pen_, atChange).size();
    return overThenPen < moveThenPen;
}

// The first column of the row from which to its end the model holds blanks
// of one background that an erase to the end of the line can leave (past
// the row when there is none worth erasing).
int ScreenWriter::erasableEnd(const Screen& model, int row) const {
    constexpr int kWorthErasing = 4;
    if (!caps_.backColourErase || caps_.el.empty()) return Screen::kColumns + 1;
    const int bg = penOf(model.cellAt(row, Screen::kColumns)).bg;
    int column = Screen::kColumns;
    while (column >= 1 && isBlank(model.cellAt(row, column).glyph) &&
           penOf(model.cellAt(row, column)).bg == bg) {
        --column;
    }
    return Screen::kColumns - column >= kWorthErasing ? column + 1 : Screen::kColumns + 1;
}

void ScreenWriter::eraseRowEnd(int row, int from, int bg) {
    moveTo(row, from);
    useBackground(bg);
    out_ += caps_.el;
    for (int column = from; column <= Screen::kColumns; ++column) {
        cells_[index(row, column)] = TerminalCell{Cell{}, true, bg};
    }
}

void ScreenWriter::writeCell(int row, int column, const Cell& cell) {
    // Writing the last cell of the scrolling region on a terminal that wraps
    // at once would scroll it.
    if (row == Screen::kRows && column == terminalColumns_ && caps_.autoMargin &&
        !caps_.eatsNewline) {
        return;
    }
    moveTo(row, column);
    usePen(penOf(cell));
    const GlyphForm& form = caps_.forms[cell.glyph];
    useSetOf(form);
    out_ += form.bytes;
    cells_[index(row, column)] = TerminalCell{cell, false, kDefaultColour};
    // Past the last column the cursor's place depends on the terminal.
    cursor_ = column < Screen::kColumns ? std::optional<Position>(Position{row, column + 1})
                                        : std::nullopt;
}

void ScreenWriter::moveTo(int row, int column) {
    if (cursor_ && cursor_->row == row && cursor_->column == column) return;
    out_ += motion(Position{row, column});
    cursor_ = Position{row, column};
}

// Along the column from `from` to the row of `to`.
Way ScreenWriter::verticalMotion(Position from, Position to) const {
    const int down = to.row - from.row;
    if (down == 0) return "";
    return shortest({filled(caps_.vpa, to.row - 1),
                     down > 0 ? steps(caps_.cud1, down) : steps(caps_.cuu1, -down)});
}

// Along the row from `from` to the column of `to`.
Way ScreenWriter::horizontalMotion(Position from, Position to) const {
    const int right = to.column - from.column;
    if (right == 0) return "";
    Way fromColumnOne;
    if (!caps_.cr.empty()) {
        fromColumnOne = to.column == 1 ? Way(caps_.cr) : filled(caps_.cuf, to.column - 1);
        if (to.column != 1 && fromColumnOne) fromColumnOne = caps_.cr + *fromColumnOne;
    }
    return shortest({filled(caps_.hpa, to.column - 1),
                     right > 0 ? filled(caps_.cuf, right) : steps(caps_.cub1, -right),
                     fromColumnOne});
}

// The shortest way to `to` from the cursor: a move along the column then
// along the row, or the absolute move.
std::string ScreenWriter::motion(Position to) const {
    // No absolute move is shorter than this.
    constexpr std::size_t kShortestAbsolute = 3;
    Way relative;
    if (cursor_) {
        const Way vertical = verticalMotion(*cursor_, to);
        const Way horizontal = horizontalMotion(*cursor_, to);
        if (vertical && horizontal) relative = *vertical + *horizontal;
        if (relative && relative->size() <= kShortestAbsolute) return *relative;
    }
    std::string absolute = withParameters(caps_.cup, to.row - 1, to.column - 1);
    if (relative && relative->size() < absolute.size()) return *relative;
    return absolute;
}

// The bytes that turn the pen in effect into `to`: attributes can only be
// switched off all at once, which also resets the colours.
std::string ScreenWriter::penChange(const std::optional<Pen>& current, const Pen& to) const {
    Pen from = current.value_or(Pen{});
    std::string bytes;
    // The terminal's own colours come back only with a reset.
    const bool toDefault = (to.fg == kDefaultColour && from.fg != kDefaultColour) ||
                           (to.bg == kDefaultColour && from.bg != kDefaultColour);
    if (!current || toDefault || (from.bold && !to.bold) || (from.blink && !to.blink)) {
        bytes += caps_.sgr0;
        from = Pen{};
    }
    if (to.bold && !from.bold) bytes += caps_.bold;
    if (to.blink && !from.blink) bytes += caps_.blink;
    if (to.fg != from.fg) bytes += caps_.setaf(to.fg);
    if (to.bg != from.bg) bytes += caps_.setab(to.bg);
    return bytes;
}

void ScreenWriter::usePen(const Pen& to) {
    if (pen_ && *pen_ == to) return;
    const std::string change = penChange(pen_, to);
    // Attributes off may leave the line drawing set selected or not,
    // depending on the terminal: it is left first.
    if (lineDrawing_ && !caps_.sgr0.empty() && change.starts_with(caps_.sgr0)) {
        out_ += caps_.rmacs;
        lineDrawing_ = false;
    }
    out_ += change;
    pen_ = to;
}

void ScreenWriter::useSetOf(const GlyphForm& form) {
    if (form.lineDrawing == lineDrawing_) return;
    out_ += form.lineDrawing ? caps_.smacs : caps_.rmacs;
    lineDrawing_ = form.lineDrawing;
}

// Only the background matters for an erase.
void ScreenWriter::useBackground(int bg) {
    Pen wanted = pen_.value_or(Pen{});
    wanted.bg = bg;
    usePen(wanted);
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
    // The code page 437 form of a typed character without a byte of its own;
    // the conversion is opened at the first such character.
    std::optional<std::string> transliterate(char32_t c);
    // A bell for typed characters that the decoder refused.
    void ringForRefused();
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
    // A terminal that started smaller than the screen is asked to grow (the
    // xterm window operation, which terminals that do not allow it ignore).
    void askToGrow();
    // Waits a moment for the terminal to answer that request by growing.
    void awaitGrowth();
    // One wait in poll() of at most timeoutMs (-1: no limit) for input or a
    // signal, and for the descriptor `device` when it is not -1; what
    // arrived from the terminal is read and decoded. True when the device
    // has something to read or has hung up.
    bool waitForInput(int timeoutMs, int device = -1);
    // The next decoded key, a bell for what the decoder refused.
    std::optional<Key> takeKey();
    // How long poll() may wait before the decoder's deadline; -1 when it
    // holds nothing.
    int millisecondsToDeadline() const;
    // Colours, scrolling region, cursor and the normal screen back as they
    // were.
    std::string leavingBytes();
    // Those bytes sent, and the terminal's own modes back once they are out.
    void leaveTerminal();
    // The alternate screen, the line drawing set and the colours back to the
    // terminal's own.
    std::string enteringBytes();
    std::string finalScreenBytes(const Screen& screen) const;

    TerminalSignals signals_;  // first, so that its handlers are in place before any output
    std::optional<posix::TerminalModes> inputModes_;  // standard input's, as found
    termios keyByKey_{};
    std::optional<TerminfoEntry> terminfo_;
    Capabilities caps_;
    int rows_ = Screen::kRows;
    int columns_ = Screen::kColumns;
    ScreenWriter writer_{caps_};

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
    decoder_ = KeyDecoder(
        charset, [this](char32_t c) { return transliterate(c); }, terminfoKeyStrings());
    caps_ = Capabilities::ofTerminal(charset);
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
        writeAll(STDOUT_FILENO, "\x1b[0m" + caps_.cnorm);
    }
    signals_.disarmCrashRestore();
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
            while (takeKey()) {
            }
            return std::nullopt;
        }
        return takeKey();
    }
    for (;;) {
        serviceSignals();
        if (auto key = takeKey()) {
            if (tooSmall_) continue;  // typed while the notice showed
            return key;
        }
        if (inputClosed_) throw Terminated(SIGHUP);
        waitForInput(millisecondsToDeadline());
    }
}

std::optional<Key> TerminfoTerminal::State::readKeyOrInput(int fd,
                                                           std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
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
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
        const int leftMs = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, INT_MAX));
        // A lone Esc is a key once the escape delay has passed without more.
        const int keyMs = millisecondsToDeadline();
        deviceReady = waitForInput(keyMs < 0 ? leftMs : std::min(leftMs, keyMs), fd);
        timeUp = leftMs == 0;
    }
}

// What the screen asks is sent first (a slow line may still be sending it);
// then the bytes the terminal holds and the keys decoded or half decoded
// from earlier reads go.
void TerminfoTerminal::State::discardTypeahead() {
    ::tcdrain(STDOUT_FILENO);
    ::tcflush(STDIN_FILENO, TCIFLUSH);
    decoder_.discard();
}

void TerminfoTerminal::State::bell() {
    if (!finished_) writeAll(STDOUT_FILENO, caps_.bel);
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

void TerminfoTerminal::State::checkTerminated() {
    serviceSignals();
}

void TerminfoTerminal::State::finish(const Screen& screen) {
    if (finished_) return;
    finished_ = true;
    model_ = screen;
    leaveTerminal();
    signals_.disarmCrashRestore();
    writeAll(STDOUT_FILENO, finalScreenBytes(screen));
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
        rows_ = std::max(terminfoNumber("lines"), 1);
        columns_ = std::max(terminfoNumber("cols"), 1);
    }
    tooSmall_ = rows_ < Screen::kRows || columns_ < Screen::kColumns;
    writer_.setTerminalSize(rows_, columns_);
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
    std::string out = writer_.reset() + caps_.clear;
    out += writer_.cursorBytes(Screen{});
    int row = 0;
    for (const std::string& line : sizeNoticeLines(rows_, columns_)) {
        if (line.empty() || row >= rows_) continue;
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
            decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)),
                          SteadyClock::now());
            // What was typed may be a password: no copy stays on the stack.
            explicit_bzero(buffer.data(), static_cast<std::size_t>(n));
            ringForRefused();
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            inputClosed_ = true;
        }
    } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        inputClosed_ = true;
    }
    return count == 3 && fds[2].revents != 0;
}

std::optional<Key> TerminfoTerminal::State::takeKey() {
    std::optional<Key> key = decoder_.take(SteadyClock::now());
    ringForRefused();
    return key;
}

int TerminfoTerminal::State::millisecondsToDeadline() const {
    const std::optional<SteadyClock::time_point> deadline = decoder_.deadline();
    if (!deadline) return -1;
    const auto left = *deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero()) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// The last screen for the terminal's normal screen, written after leaving
// the alternate one: rows in their colours up to the last one that shows anything,
// then the cursor at the start of the row below. Grey on black and black
// backgrounds are given as the terminal's own colours, so what follows at
// the shell prompt matches.
std::string TerminfoTerminal::State::finalScreenBytes(const Screen& screen) const {
    const int width = std::min(columns_, Screen::kColumns);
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
        const TerminalColour colour = terminalColour(cell, caps_.colours);
        if (colour.bold) sgr += ";1";
        if (cell.blink) sgr += ";5";
        if (caps_.colours > 0 && !(cell.fg == 7 && cell.bg == 0)) {
            const int fg = colour.fg;
            sgr += ";" + std::to_string(fg >= 8 ? 90 + fg - 8 : 30 + fg);
            if (cell.bg != 0) sgr += ";" + std::to_string(40 + colour.bg);
        }
        return sgr + "m";
    };

    std::string out = caps_.enacs + "\x1b[0m\x1b[H\x1b[2J";
    for (int row = 1; row <= lastRow; ++row) {
        std::string current;
        bool lineDrawing = false;
        const int length = shownLength(row);
        for (int column = 1; column <= length; ++column) {
            const Cell& cell = screen.cellAt(row, column);
            std::string sgr = attributesOf(cell);
            if (sgr != current) {
                out += sgr;
                current = std::move(sgr);
            }
            const GlyphForm& form = caps_.forms[cell.glyph];
            if (form.lineDrawing != lineDrawing) {
                out += form.lineDrawing ? caps_.smacs : caps_.rmacs;
                lineDrawing = form.lineDrawing;
            }
            out += form.bytes;
        }
        if (lineDrawing) out += caps_.rmacs;
        out += "\x1b[0m\r\n";
    }
    return out + caps_.cnorm;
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
