// The screen writer: from what the terminal shows and the next model to the
// bytes between them.
#include "terminal/screen_writer.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace telidx::terminal {

using console::Cell;
using console::Screen;

namespace {

// DOS colour numbers 0-7 in the ANSI order of terminals.
constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

// A clear and the whole screen costs at least this much; a route that
// costs less is not tried against it.
constexpr std::size_t kLeastWorthClearing = 256;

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

using Way = std::optional<std::string>;

Way shortest(std::initializer_list<Way> ways) {
    Way best;
    for (const Way& way : ways) {
        if (way && (!best || way->size() < best->size())) best = way;
    }
    return best;
}

// The same step `times` times; the caller keeps it where it is shortest.
Way steps(const std::string& step, int times) {
    if (step.empty()) return std::nullopt;
    std::string way;
    way.reserve(step.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) way += step;
    return way;
}

Way filled(const std::string& capability, int value) {
    std::string way = withParameters(capability, value);
    return way.empty() ? Way() : Way(std::move(way));
}

Way filled(const std::string& way) {
    return way.empty() ? Way() : Way(way);
}

// The shorter of a step repeated and the counted form of it.
std::string repeatedOrCounted(const std::string& step, const std::string& counted, int times) {
    const Way repeated = steps(step, times);
    const Way count = times > 1 || !repeated ? filled(counted, times) : Way();
    return shortest({repeated, count}).value_or(std::string());
}

}  // namespace

ScreenWriter::Filled::Filled(const TerminalCapabilities& c)
    : hpa{&c.hpa},
      vpa{&c.vpa},
      cuf{&c.cuf},
      cub{&c.cub},
      ech{&c.ech},
      setaf{&c.setaf},
      setab{&c.setab} {}

const std::string& ScreenWriter::Filled::One::operator()(int value) const {
    static const std::string kNone;
    if (capability->empty() || value < 0 || value >= static_cast<int>(values.size())) return kNone;
    std::optional<std::string>& slot = values[static_cast<std::size_t>(value)];
    if (!slot) slot = withParameters(*capability, value);
    return *slot;
}

ScreenWriter::ScreenWriter(const TerminalCapabilities& capabilities, const GlyphForms& forms)
    : caps_(&capabilities), forms_(&forms), filled_(std::make_shared<Filled>(capabilities)) {}

void ScreenWriter::setTerminalSize(int rows, int columns) {
    terminalRows_ = rows;
    terminalColumns_ = columns;
    window_.resize(rows);
    forget();
}

std::string ScreenWriter::update(const Screen& model) {
    const int top = window_.follow(model);
    ScreenWriter best = known_ ? inPlace(model, top) : cleared(model, top);
    if (known_ && model.scrollCount() >= scrollCount_) {
        const std::uint64_t byModel = model.scrollCount() - scrollCount_;
        if (byModel < static_cast<std::uint64_t>(Screen::kRows)) {
            const int lines = static_cast<int>(byModel) + top - top_;
            if (lines != 0 && std::abs(lines) < window_.rows()) {
                auto scroll = scrolled(model, top, lines);
                if (scroll && scroll->out_.size() < best.out_.size()) best = std::move(*scroll);
            }
        }
    }
    if (known_ && best.out_.size() > kLeastWorthClearing) {
        ScreenWriter clear = cleared(model, top);
        if (clear.out_.size() < best.out_.size()) best = std::move(clear);
    }
    *this = std::move(best);
    return std::exchange(out_, std::string());
}

ScreenWriter ScreenWriter::inPlace(const Screen& model, int top) const {
    ScreenWriter route = *this;
    route.out_.clear();
    route.top_ = top;
    if (!model.cursorVisible()) route.out_ += route.hideCursor();
    route.drawAll(model);
    return route;
}

std::optional<ScreenWriter> ScreenWriter::scrolled(const Screen& model, int top, int lines) const {
    if (!canScroll(lines)) return std::nullopt;
    ScreenWriter route = *this;
    route.out_.clear();
    route.top_ = top;
    if (!model.cursorVisible()) route.out_ += route.hideCursor();
    route.scrollBy(lines, model);
    route.drawAll(model);
    return route;
}

ScreenWriter ScreenWriter::cleared(const Screen& model, int top) const {
    ScreenWriter route = *this;
    route.out_.clear();
    route.top_ = top;
    if (!model.cursorVisible()) route.out_ += route.hideCursor();
    route.clearAll(model);
    route.drawAll(model);
    return route;
}

void ScreenWriter::drawAll(const Screen& model) {
    for (int row = 1; row <= window_.rows(); ++row) drawRow(model, row);
    out_ += cursorBytes(model);
    scrollCount_ = model.scrollCount();
}

const Cell& ScreenWriter::modelCell(const Screen& model, int row, int column) const {
    return model.cellAt(row + top_ - 1, column);
}

ScreenWriter::Pen ScreenWriter::penOf(const Cell& cell) const {
    const TerminalColour colour = terminalColour(cell, caps_->colours);
    if (caps_->colours == 0) return {kOwnColour, kOwnColour, colour.bold, cell.blink};
    return {colour.fg, colour.bg, colour.bold, cell.blink};
}

// A blank shows only its background, so a blank written or erased in that
// background holds it; every other cell must be the one written.
bool ScreenWriter::shows(const TerminalCell& held, const Cell& wanted) const {
    if (!held.erased && held.written == wanted) return true;
    if (isBlank(wanted.glyph)) {
        if (held.erased) return held.erasedBg == penOf(wanted).bg;
        return isBlank(held.written.glyph) && penOf(held.written).bg == penOf(wanted).bg;
    }
    return !held.erased && held.written == wanted;
}

// The background a clear, an erase or a scroll leaves when asked for `bg`:
// that one where erasing uses the current background, else the terminal's
// own.
int ScreenWriter::fillBackground(int bg) const {
    return caps_->backColourErase ? bg : kOwnColour;
}

int ScreenWriter::mostUsedBackground(const Screen& model, int fromRow, int toRow) const {
    std::array<int, 9> uses{};  // the terminal's own colour, then 0-7
    for (int row = fromRow; row <= toRow; ++row) {
        for (int column = 1; column <= Screen::kColumns; ++column) {
            ++uses[static_cast<std::size_t>(penOf(modelCell(model, row, column)).bg + 1)];
        }
    }
    return static_cast<int>(std::max_element(uses.begin(), uses.end()) - uses.begin()) - 1;
}

// Clears the terminal in the background most of the model uses, so that
// only the cells that differ from it are written.
void ScreenWriter::clearAll(const Screen& model) {
    const int fill = fillBackground(mostUsedBackground(model, 1, window_.rows()));
    out_ += regionBytes(window_.rows());
    if (fill == kOwnColour) {
        usePen(Pen{});
    } else {
        useBackground(fill);
    }
    out_ += caps_->clear;
    std::fill(cells_.begin(), cells_.end(),
              TerminalCell{Cell{}, true, static_cast<std::int8_t>(fill)});
    cursor_ = Position{1, 1};
    known_ = true;
}

// The scrolling region made the terminal's top `rows` rows: sent where
// that is not the whole terminal, or where a region was set before (a
// terminal that has since been resized may keep it).
std::string ScreenWriter::regionBytes(int rows) {
    const bool whole = rows >= terminalRows_;
    if (whole && !regionSet_) return {};
    regionSet_ = !whole;
    cursor_.reset();
    return withParameters(caps_->csr, 0, rows - 1);
}

bool ScreenWriter::canScroll(int lines) const {
    const bool region = terminalRows_ == window_.rows() || !caps_->csr.empty();
    if (lines > 0) return region && (!caps_->ind.empty() || !caps_->indn.empty());
    return region && (!caps_->ri.empty() || !caps_->rin.empty());
}

// The terminal's shown rows move up (lines > 0) or down as the model and
// its window did; the rows that come in are blank in the background most of
// them want, where the terminal fills them so.
void ScreenWriter::scrollBy(int lines, const Screen& model) {
    const int rows = window_.rows();
    const int count = std::abs(lines);
    const int fill = fillBackground(lines > 0 ? mostUsedBackground(model, rows - count + 1, rows)
                                              : mostUsedBackground(model, 1, count));
    if (fill == kOwnColour) {
        usePen(Pen{});
    } else {
        useBackground(fill);
    }
    const auto shift = static_cast<std::ptrdiff_t>(count * Screen::kColumns);
    const auto shownEnd = cells_.begin() + rows * Screen::kColumns;
    if (lines > 0) {
        moveTo(rows, 1);
        out_ += repeatedOrCounted(caps_->ind, caps_->indn, count);
        std::move(cells_.begin() + shift, shownEnd, cells_.begin());
        std::fill(shownEnd - shift, shownEnd,
                  TerminalCell{Cell{}, true, static_cast<std::int8_t>(fill)});
    } else {
        moveTo(1, 1);
        out_ += repeatedOrCounted(caps_->ri, caps_->rin, count);
        std::move_backward(cells_.begin(), shownEnd - shift, shownEnd);
        std::fill(cells_.begin(), cells_.begin() + shift,
                  TerminalCell{Cell{}, true, static_cast<std::int8_t>(fill)});
    }
}

bool ScreenWriter::changed(const Screen& model, int row, int column) const {
    return !shows(cells_[index(row, column)], modelCell(model, row, column));
}

int ScreenWriter::nextChange(const Screen& model, int row, int column) const {
    while (column <= Screen::kColumns && !changed(model, row, column)) ++column;
    return column;
}

// Writes the cells of the row that the terminal does not hold yet. A short
// run of unchanged cells between two changes is written over when that is
// cheaper than moving past it; blanks are erased where that is cheaper than
// writing them, and a glyph repeated where the terminal can.
void ScreenWriter::drawRow(const Screen& model, int row) {
    for (int column = nextChange(model, row, 1); column <= Screen::kColumns;) {
        const int runEnd = blankRunEnd(model, row, column);
        if (runEnd >= column && eraseBlanks(model, row, column, runEnd)) {
            column = nextChange(model, row, runEnd + 1);
            continue;
        }
        const int written = writeCells(model, row, column);
        const int next = nextChange(model, row, written + 1);
        if (next > written + 1 && next <= Screen::kColumns &&
            cheaperToWriteOver(model, row, written + 1, next)) {
            for (int c = written + 1; c < next; ++c) writeCell(row, c, modelCell(model, row, c));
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
        const Cell& cell = modelCell(model, row, column);
        if (!pen || !(*pen == penOf(cell))) over += penChange(pen, penOf(cell)).size();
        pen = penOf(cell);
        over += (*forms_)[cell.glyph].bytes.size();
    }
    // Either way the pen then turns to what the change at `to` needs.
    const Pen atChange = penOf(modelCell(model, row, to));
    const std::size_t overThenPen = over + penChange(pen, atChange).size();
    const std::size_t moveThenPen =
        motion(Position{row, to}).size() + penChange(pen_, atChange).size();
    return overThenPen < moveThenPen;
}

// The last column of the run of model blanks of one background that starts
// at `column`; column - 1 when the cell there is no blank.
int ScreenWriter::blankRunEnd(const Screen& model, int row, int column) const {
    const Cell& first = modelCell(model, row, column);
    if (!isBlank(first.glyph)) return column - 1;
    const int bg = penOf(first).bg;
    int end = column;
    while (end < Screen::kColumns && isBlank(modelCell(model, row, end + 1).glyph) &&
           penOf(modelCell(model, row, end + 1)).bg == bg) {
        ++end;
    }
    return end;
}

// Erases the changed blanks of the run [column, runEnd] where the terminal
// can leave their background and erasing costs less than writing them: to
// the end of the line when the run reaches it, else by a count.
bool ScreenWriter::eraseBlanks(const Screen& model, int row, int column, int runEnd) {
    const Cell& blank = modelCell(model, row, column);
    const int bg = penOf(blank).bg;
    if (fillBackground(bg) != bg) return false;
    int lastChanged = runEnd;
    while (lastChanged > column && !changed(model, row, lastChanged)) --lastChanged;
    const BlankCosts costs = blankCosts(blank, lastChanged - column + 1);
    if (runEnd == Screen::kColumns && !caps_->el.empty() &&
        costs.toErase + caps_->el.size() < costs.toWrite) {
        erase(row, column, Screen::kColumns, bg, caps_->el);
        return true;
    }
    const std::string& counted = filled_->ech(lastChanged - column + 1);
    if (counted.empty() || lastChanged == Screen::kColumns ||
        !erasingByCountIsShorter(model, row, column, lastChanged, costs.toErase + counted.size(),
                                 costs.toWrite)) {
        return false;
    }
    erase(row, column, lastChanged, bg, counted);
    return true;
}

// Writing `count` blanks costs a byte each after the pen's change; an erase
// needs only the background.
ScreenWriter::BlankCosts ScreenWriter::blankCosts(const Cell& blank, int count) const {
    Pen erasing = pen_.value_or(Pen{});
    erasing.bg = penOf(blank).bg;
    return {penChange(pen_, erasing).size(),
            penChange(pen_, penOf(blank)).size() + static_cast<std::size_t>(count)};
}

// Writing the blanks [column, lastChanged] leaves the cursor past the last;
// an erase by a count leaves it where it was, so the move on to the next
// change counts.
bool ScreenWriter::erasingByCountIsShorter(const Screen& model, int row, int column,
                                           int lastChanged, std::size_t toErase,
                                           std::size_t toWrite) const {
    const int next = nextChange(model, row, lastChanged + 1);
    if (next > Screen::kColumns) return toErase < toWrite;
    const std::size_t onFromStart = motionSize(Position{row, column}, Position{row, next});
    const std::size_t onFromEnd = motionSize(Position{row, lastChanged + 1}, Position{row, next});
    return toErase + onFromStart < toWrite + onFromEnd;
}

void ScreenWriter::erase(int row, int from, int to, int bg, const std::string& bytes) {
    moveTo(row, from);
    useBackground(bg);
    out_ += bytes;
    eraseCells(row, from, to, bg);
}

// The last column of the run of cells that hold the glyph and colours of
// the one at `column`, where the terminal can repeat it. Only a character
// of one ASCII byte is repeated: terminals whose entry has the repeat do
// not all repeat more (tmux repeats no UTF-8 character, and one of the line
// drawing set is no character of its own).
int ScreenWriter::repeatedRunEnd(const Screen& model, int row, int column) const {
    const Cell& first = modelCell(model, row, column);
    const GlyphForm& form = (*forms_)[first.glyph];
    const bool ascii = form.bytes.size() == 1 && static_cast<unsigned char>(form.bytes[0]) < 0x80;
    if (caps_->rep.empty() || form.lineDrawing || !ascii) return column;
    int end = column;
    while (end < Screen::kColumns && modelCell(model, row, end + 1) == first &&
           !isForbiddenCell(row, end + 1)) {
        ++end;
    }
    return end;
}

// Writes the cell at `column`, with the run of its copies after it where
// repeating it is shorter; returns the last column written.
int ScreenWriter::writeCells(const Screen& model, int row, int column) {
    const Cell& cell = modelCell(model, row, column);
    const int end = repeatedRunEnd(model, row, column);
    const GlyphForm& form = (*forms_)[cell.glyph];
    const int count = end - column + 1;
    const std::string repeated = count > 1 ? repeatBytes(form, count) : std::string();
    if (repeated.empty() ||
        repeated.size() >= form.bytes.size() * static_cast<std::size_t>(count)) {
        writeCell(row, column, cell);
        return column;
    }
    moveTo(row, column);
    usePen(penOf(cell));
    useSetOf(form);
    out_ += repeated;
    for (int c = column; c <= end; ++c)
        cells_[index(row, c)] = TerminalCell{cell, false, kOwnColour};
    cursor_ =
        end < Screen::kColumns ? std::optional<Position>(Position{row, end + 1}) : std::nullopt;
    return end;
}

// Writing the last cell of the scrolling region on a terminal that wraps at
// once would scroll it.
bool ScreenWriter::isForbiddenCell(int row, int column) const {
    return row == window_.rows() && column == terminalColumns_ && caps_->autoMargin &&
           !caps_->eatsNewline;
}

void ScreenWriter::writeCell(int row, int column, const Cell& cell) {
    if (isForbiddenCell(row, column)) return;
    moveTo(row, column);
    usePen(penOf(cell));
    const GlyphForm& form = (*forms_)[cell.glyph];
    useSetOf(form);
    out_ += form.bytes;
    cells_[index(row, column)] = TerminalCell{cell, false, kOwnColour};
    // Past the last column the cursor's place depends on the terminal.
    cursor_ = column < Screen::kColumns ? std::optional<Position>(Position{row, column + 1})
                                        : std::nullopt;
}

void ScreenWriter::eraseCells(int row, int from, int to, int bg) {
    for (int column = from; column <= to; ++column) {
        cells_[index(row, column)] = TerminalCell{Cell{}, true, static_cast<std::int8_t>(bg)};
    }
}

void ScreenWriter::moveTo(int row, int column) {
    if (cursor_ && cursor_->row == row && cursor_->column == column) return;
    out_ += motion(Position{row, column});
    cursor_ = Position{row, column};
}

std::string ScreenWriter::cursorBytes(const Screen& model) {
    std::string bytes;
    if (model.cursorVisible()) {
        const int row = std::clamp(model.cursorRow() - top_ + 1, 1, window_.rows());
        const Position at{row, model.cursorColumn()};
        bytes += motion(at);
        cursor_ = at;
        if (!cursorShown_) bytes += caps_->cnorm;
        cursorShown_ = true;
    } else {
        bytes += hideCursor();
    }
    return bytes;
}

std::string ScreenWriter::hideCursor() {
    if (!cursorShown_) return {};
    cursorShown_ = false;
    return caps_->civis;
}

std::string ScreenWriter::reset() {
    std::string bytes = lineDrawing_ ? caps_->rmacs : std::string();
    lineDrawing_ = false;
    bytes += caps_->sgr0;
    bytes += regionBytes(terminalRows_);
    pen_.reset();
    cursor_.reset();
    // Whoever has the terminal next may show the cursor: the next update
    // hides it again where the model does.
    cursorShown_ = true;
    forget();
    return bytes;
}

// Along the column from `from` to the row of `to`.
ScreenWriter::Way ScreenWriter::verticalMotion(Position from, Position to) const {
    const int down = to.row - from.row;
    if (down == 0) return "";
    return shortest({filled(filled_->vpa(to.row - 1)),
                     down > 0 ? steps(caps_->cud1, down) : steps(caps_->cuu1, -down)});
}

// Along the row from `from` to the column of `to`: to the column, by a
// count or by steps, or from the row's start.
ScreenWriter::Way ScreenWriter::horizontalMotion(Position from, Position to) const {
    const int right = to.column - from.column;
    if (right == 0) return "";
    Way fromRowStart;
    if (!caps_->cr.empty()) {
        fromRowStart = to.column == 1 ? Way(caps_->cr) : filled(filled_->cuf(to.column - 1));
        if (to.column != 1 && fromRowStart) fromRowStart = caps_->cr + *fromRowStart;
    }
    return shortest({filled(filled_->hpa(to.column - 1)),
                     right > 0 ? filled(filled_->cuf(right)) : filled(filled_->cub(-right)),
                     right > 0 ? Way() : steps(caps_->cub1, -right), fromRowStart});
}

ScreenWriter::Way ScreenWriter::motionBetween(Position from, Position to) const {
    // No absolute move is shorter than this.
    constexpr std::size_t kShortestAbsolute = 3;
    const Way vertical = verticalMotion(from, to);
    const Way horizontal = horizontalMotion(from, to);
    Way relative;
    if (vertical && horizontal) relative = *vertical + *horizontal;
    if (relative && relative->size() <= kShortestAbsolute) return relative;
    const std::string absolute = withParameters(caps_->cup, to.row - 1, to.column - 1);
    return shortest({relative, absolute.empty() ? Way() : Way(absolute)});
}

std::size_t ScreenWriter::motionSize(Position from, Position to) const {
    if (from.row == to.row && from.column == to.column) return 0;
    return motionBetween(from, to).value_or(std::string()).size();
}

// The shortest way to `to` from the cursor: a move along the column then
// along the row, or the absolute move.
std::string ScreenWriter::motion(Position to) const {
    if (cursor_) return motionBetween(*cursor_, to).value_or(std::string());
    return withParameters(caps_->cup, to.row - 1, to.column - 1);
}

// The form written `count` times by the terminal's repeat: its parameter
// is a character, so the form is written in its place.
std::string ScreenWriter::repeatBytes(const GlyphForm& form, int count) const {
    constexpr char kStandIn = 'X';
    const std::string filled = withParameters(caps_->rep, kStandIn, count);
    if (filled.empty() || filled[0] != kStandIn || filled.find(kStandIn, 1) != std::string::npos)
        return {};
    return form.bytes + filled.substr(1);
}

// The bytes that turn the pen in effect into `to`: attributes can only be
// switched off all at once, which also resets the colours.
std::string ScreenWriter::penChange(const std::optional<Pen>& current, const Pen& to) const {
    Pen from = current.value_or(Pen{});
    std::string bytes;
    // The terminal's own colours come back only with a reset.
    const bool toOwn = (to.fg == kOwnColour && from.fg != kOwnColour) ||
                       (to.bg == kOwnColour && from.bg != kOwnColour);
    if (!current || toOwn || (from.bold && !to.bold) || (from.blink && !to.blink)) {
        bytes += caps_->sgr0;
        from = Pen{};
    }
    if (to.bold && !from.bold) bytes += caps_->bold;
    if (to.blink && !from.blink) bytes += caps_->blink;
    if (to.fg != from.fg) bytes += filled_->setaf(to.fg);
    if (to.bg != from.bg) bytes += filled_->setab(to.bg);
    return bytes;
}

void ScreenWriter::usePen(const Pen& to) {
    if (pen_ && *pen_ == to) return;
    const std::string change = penChange(pen_, to);
    // Attributes off may leave the line drawing set selected or not,
    // depending on the terminal: it is left first.
    if (lineDrawing_ && !caps_->sgr0.empty() && change.starts_with(caps_->sgr0)) {
        out_ += caps_->rmacs;
        lineDrawing_ = false;
    }
    out_ += change;
    pen_ = to;
}

// The character set that the form is written in, selected.
void ScreenWriter::useSetOf(const GlyphForm& form) {
    if (form.lineDrawing == lineDrawing_) return;
    out_ += form.lineDrawing ? caps_->smacs : caps_->rmacs;
    lineDrawing_ = form.lineDrawing;
}

// Only the background matters for an erase.
void ScreenWriter::useBackground(int bg) {
    Pen wanted = pen_.value_or(Pen{});
    wanted.bg = bg;
    usePen(wanted);
}

// The attributes of a cell of the last screen, from a reset: grey on black
// is the terminal's own colours, a black background its own background.
std::string ScreenWriter::finalPen(const Cell& cell) const {
    std::string bytes = caps_->sgr0;
    const TerminalColour colour = terminalColour(cell, caps_->colours);
    if (colour.bold) bytes += caps_->bold;
    if (cell.blink) bytes += caps_->blink;
    if (caps_->colours > 0 && !(cell.fg == 7 && cell.bg == 0)) {
        bytes += withParameters(caps_->setaf, colour.fg);
        if (cell.bg != 0) bytes += withParameters(caps_->setab, colour.bg);
    }
    return bytes;
}

std::string ScreenWriter::finalScreen(const Screen& model) const {
    const int width = std::min(terminalColumns_, Screen::kColumns);
    auto shownLength = [&](int row) {
        for (int column = width; column >= 1; --column) {
            const Cell& cell = model.cellAt(row, column);
            if (!isBlank(cell.glyph) || cell.bg != 0) return column;
        }
        return 0;
    };
    int lastRow = 0;
    for (int row = 1; row <= Screen::kRows; ++row) {
        if (shownLength(row) > 0) lastRow = row;
    }
    const std::string& lineFeed = caps_->ind.empty() ? caps_->cud1 : caps_->ind;
    std::string out = caps_->enacs + caps_->sgr0 + caps_->clear;
    for (int row = 1; row <= lastRow; ++row) {
        std::string current;
        bool lineDrawing = false;
        const int length = shownLength(row);
        for (int column = 1; column <= length; ++column) {
            const Cell& cell = model.cellAt(row, column);
            std::string pen = finalPen(cell);
            if (pen != current) {
                // A reset may leave the line drawing set: it is left first.
                if (lineDrawing) out += caps_->rmacs;
                lineDrawing = false;
                out += pen;
                current = std::move(pen);
            }
            const GlyphForm& form = (*forms_)[cell.glyph];
            if (form.lineDrawing != lineDrawing) {
                out += form.lineDrawing ? caps_->smacs : caps_->rmacs;
                lineDrawing = form.lineDrawing;
            }
            out += form.bytes;
        }
        if (lineDrawing) out += caps_->rmacs;
        out += caps_->sgr0 + caps_->cr + lineFeed;
    }
    return out + caps_->cnorm;
}

}  // namespace telidx::terminal
