// The fewest bytes that could bring a terminal from one screen to the next,
// in the strings its terminfo entry has: the floor a screen update is held
// to. The screens are read off libvterm, an emulator fed what the program
// wrote, so the floor knows nothing of the program but what it showed.
//
// The floor of an update is the cheapest of three routes: the changed
// cells written in place; the terminal's scroll by the lines the screen
// moved, then the cells still changed; a clear, then every cell that is not
// the cleared blank. A route writes each run of changed cells of a row
// after the shortest cursor move to it (an unchanged gap is written over
// where that is shorter than the move), each colour change with the
// capabilities that change it, each glyph in its UTF-8 bytes or, for a run
// of one ASCII character, by the terminal's repeat (rep); blanks by an erase to the
// row's end (el) or of a count (ech) where the terminal erases in the
// current background (bce) or the blanks are in its own. The last column
// of an update's move is unknown after the row's last column is written.
#pragma once

#include "support/vterm_terminal.h"
// After vterm.h, whose callbacks have fields of the names term.h defines.
#include <term.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// term.h defines every capability name as a macro; these clash with the
// fields of the same names.
#undef cup
#undef hpa
#undef vpa
#undef cuf
#undef cub
#undef cud1
#undef cuu1
#undef cub1
#undef cr
#undef clear
#undef el
#undef ech
#undef rep
#undef ind
#undef indn
#undef sgr0
#undef bold
#undef blink
#undef setaf
#undef setab
#undef lines
#undef columns

namespace telidx::bench {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kOwnColour = -1;

struct ShownCell {
    char32_t character = U' ';
    int fg = kOwnColour;
    int bg = kOwnColour;
    bool bold = false;
    bool blink = false;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

using ShownScreen = std::array<ShownCell, kScreenRows * kScreenColumns>;

inline ShownCell& cellOf(ShownScreen& screen, int row, int column) {
    return screen[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
}
inline const ShownCell& cellOf(const ShownScreen& screen, int row, int column) {
    return screen[static_cast<std::size_t>((row - 1) * kScreenColumns + column - 1)];
}

// What a terminal of 80 x 25 shows, from the bytes fed to it (whole
// characters at a time: libvterm mis-decodes a character split across two
// writes).
class EmulatedScreen {
  public:
    void feed(std::string_view bytes) { terminal_.feed(bytes); }
    // Where the cursor is; column 0 when it waits past the last column.
    std::pair<int, int> cursor() const {
        const auto [row, column] = terminal_.cursor();
        return {row, column >= kScreenColumns ? 0 : column};
    }

    ShownScreen shown() const {
        ShownScreen cells;
        for (int row = 1; row <= kScreenRows; ++row) {
            for (int column = 1; column <= kScreenColumns; ++column) {
                const auto cell = terminal_.at(row, column);
                cellOf(cells, row, column) = {cell.character, cell.fg, cell.bg, cell.bold,
                                              cell.blink};
            }
        }
        return cells;
    }

  private:
    telidx::testing::VtermTerminal terminal_{kScreenRows, kScreenColumns, true};
};

// The strings of a terminal type's terminfo entry that the floor uses.
struct FloorCapabilities {
    std::string cup, hpa, vpa, cuf, cub, cud1, cuu1, cub1, cr;
    std::string clear, el, ech, rep, ind, indn;
    std::string sgr0, bold, blink, setaf, setab;
    bool backColourErase = false;

    // lineFeedReturns: the terminal's output turns a line feed into a
    // carriage return and line feed (ONLCR), so "\n" cannot move down.
    static FloorCapabilities ofType(const std::string& term, bool lineFeedReturns) {
        TERMINAL* const before = cur_term;
        int status = 0;
        if (setupterm(term.c_str(), -1, &status) != 0) {
            throw std::runtime_error("unknown terminal type " + term);
        }
        FloorCapabilities c;
        for (auto [field, name] :
             {std::pair{&c.cup, "cup"}, {&c.hpa, "hpa"},    {&c.vpa, "vpa"},
              {&c.cuf, "cuf"},          {&c.cub, "cub"},    {&c.cud1, "cud1"},
              {&c.cuu1, "cuu1"},        {&c.cub1, "cub1"},  {&c.cr, "cr"},
              {&c.clear, "clear"},      {&c.el, "el"},      {&c.ech, "ech"},
              {&c.rep, "rep"},          {&c.ind, "ind"},    {&c.indn, "indn"},
              {&c.sgr0, "sgr0"},        {&c.bold, "bold"},  {&c.blink, "blink"},
              {&c.setaf, "setaf"},      {&c.setab, "setab"}}) {
            const char* value = tigetstr(const_cast<char*>(name));
            if (value != nullptr && value != reinterpret_cast<const char*>(-1)) {
                *field = withoutPadding(value);
            }
        }
        c.backColourErase = tigetflag(const_cast<char*>("bce")) > 0;
        if (lineFeedReturns && c.cud1 == "\n") c.cud1.clear();
        del_curterm(set_curterm(before));
        return c;
    }

    static std::string withoutPadding(std::string_view text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::size_t close = text.find('>', i);
            if (text.substr(i, 2) == "$<" && close != std::string_view::npos) {
                i = close;
                continue;
            }
            out += text[i];
        }
        return out;
    }
    static std::size_t filled(const std::string& capability, int first, int second = 0) {
        if (capability.empty()) return std::string::npos;
        const char* text = tiparm(capability.c_str(), first, second);
        return text == nullptr ? std::string::npos : withoutPadding(text).size();
    }
};

class ByteFloor {
  public:
    explicit ByteFloor(FloorCapabilities capabilities) : c_(std::move(capabilities)) {}

    // cursorRow, cursorColumn: where the cursor was before the change, 0
    // where that is not known.
    std::size_t between(const ShownScreen& before, const ShownScreen& after, int cursorRow = 1,
                        int cursorColumn = 0) const {
        std::size_t best = inPlace(before, after, {cursorRow, cursorColumn});
        for (int lines = 1; lines < kScreenRows; ++lines) {
            if (!movedUpBy(before, after, lines)) continue;
            const std::size_t scroll = scrollBy(lines);
            if (scroll != std::string::npos) {
                best = std::min(best, scroll + inPlace(scrolled(before, lines, after), after,
                                                       {kScreenRows, 1}));
            }
        }
        return std::min(best, c_.clear.size() + inPlace(cleared(after), after, {1, 1}));
    }

  private:
    struct Position {
        int row;
        int column;  // 0: unknown
    };

    static bool isBlank(const ShownCell& cell) { return cell.character == U' '; }

    // A blank shows only its background.
    static bool shows(const ShownCell& held, const ShownCell& wanted) {
        if (isBlank(wanted)) return isBlank(held) && held.bg == wanted.bg;
        return held == wanted;
    }

    static std::size_t utf8Length(char32_t c) {
        return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }

    // Most rows of `after` are rows of `before` moved up by `lines`.
    static bool movedUpBy(const ShownScreen& before, const ShownScreen& after, int lines) {
        int same = 0;
        int shown = 0;
        for (int row = 1; row + lines <= kScreenRows; ++row) {
            bool rowSame = true;
            bool rowShows = false;
            for (int column = 1; column <= kScreenColumns; ++column) {
                rowSame = rowSame &&
                          shows(cellOf(before, row + lines, column), cellOf(after, row, column));
                rowShows = rowShows || !isBlank(cellOf(after, row, column));
            }
            if (rowShows) {
                ++shown;
                if (rowSame) ++same;
            }
        }
        return shown > 0 && same * 2 > shown;
    }

    std::size_t scrollBy(int lines) const {
        std::size_t repeated = c_.ind.empty() ? std::string::npos : c_.ind.size() * lines;
        std::size_t counted = FloorCapabilities::filled(c_.indn, lines);
        const std::size_t scroll = std::min(repeated, counted);
        if (scroll == std::string::npos) return scroll;
        return scroll + FloorCapabilities::filled(c_.cup, kScreenRows - 1, 0);
    }

    // The background a clear or a scroll leaves: the one most of the new
    // screen's cells have, where the terminal fills in the current one.
    int fillOf(const ShownScreen& after) const {
        if (!c_.backColourErase) return kOwnColour;
        std::array<int, 257> uses{};
        for (const ShownCell& cell : after) ++uses[static_cast<std::size_t>(cell.bg + 1)];
        return static_cast<int>(std::max_element(uses.begin(), uses.end()) - uses.begin()) - 1;
    }

    ShownScreen scrolled(const ShownScreen& before, int lines, const ShownScreen& after) const {
        ShownScreen moved;
        ShownCell blank;
        blank.bg = fillOf(after);
        for (int row = 1; row <= kScreenRows; ++row) {
            for (int column = 1; column <= kScreenColumns; ++column) {
                cellOf(moved, row, column) =
                    row + lines <= kScreenRows ? cellOf(before, row + lines, column) : blank;
            }
        }
        return moved;
    }

    ShownScreen cleared(const ShownScreen& after) const {
        ShownScreen blank;
        ShownCell cell;
        cell.bg = fillOf(after);
        blank.fill(cell);
        return blank;
    }

    std::size_t motion(Position from, Position to) const {
        if (from.row == to.row && from.column == to.column) return 0;
        std::size_t best = FloorCapabilities::filled(c_.cup, to.row - 1, to.column - 1);
        if (from.column == 0) return best;
        std::vector<std::size_t> vertical{FloorCapabilities::filled(c_.vpa, to.row - 1)};
        const int down = to.row - from.row;
        if (down == 0) vertical.push_back(0);
        const std::string& step = down > 0 ? c_.cud1 : c_.cuu1;
        if (down != 0 && !step.empty()) vertical.push_back(step.size() * std::abs(down));
        std::vector<std::size_t> horizontal{FloorCapabilities::filled(c_.hpa, to.column - 1)};
        const int right = to.column - from.column;
        if (right == 0) horizontal.push_back(0);
        if (right > 0) horizontal.push_back(FloorCapabilities::filled(c_.cuf, right));
        if (right < 0) {
            horizontal.push_back(FloorCapabilities::filled(c_.cub, -right));
            if (!c_.cub1.empty()) horizontal.push_back(c_.cub1.size() * -right);
        }
        if (!c_.cr.empty()) {
            const std::size_t on =
                to.column == 1 ? 0 : FloorCapabilities::filled(c_.cuf, to.column - 1);
            if (on != std::string::npos) horizontal.push_back(c_.cr.size() + on);
        }
        for (const std::size_t v : vertical) {
            for (const std::size_t h : horizontal) {
                if (v != std::string::npos && h != std::string::npos) best = std::min(best, v + h);
            }
        }
        return best;
    }

    // The bytes that set the colours and attributes of `to` after `from`
    // (unknown before the first: no bytes).
    std::size_t penChange(const std::optional<ShownCell>& from, const ShownCell& to,
                          bool blankOnly) const {
        if (!from) return 0;
        const bool off = (from->bold && !to.bold) || (from->blink && !to.blink) ||
                         (to.fg == kOwnColour && from->fg != kOwnColour && !blankOnly) ||
                         (to.bg == kOwnColour && from->bg != kOwnColour);
        const ShownCell base = off ? ShownCell{} : *from;
        std::size_t bytes = off ? c_.sgr0.size() : 0;
        if (!blankOnly) {
            if (to.bold && !base.bold) bytes += c_.bold.size();
            if (to.blink && !base.blink) bytes += c_.blink.size();
            if (to.fg != base.fg && to.fg != kOwnColour)
                bytes += FloorCapabilities::filled(c_.setaf, to.fg);
        }
        if (to.bg != base.bg && to.bg != kOwnColour)
            bytes += FloorCapabilities::filled(c_.setab, to.bg);
        return bytes;
    }

    bool erasable(const ShownCell& blank) const {
        return c_.backColourErase || blank.bg == kOwnColour;
    }

    // The bytes of a run of `count` copies of one glyph.
    std::size_t glyphRun(const ShownCell& cell, int count) const {
        const std::size_t each = utf8Length(cell.character);
        std::size_t bytes = each * static_cast<std::size_t>(count);
        // The writer repeats an ASCII character alone, as every terminal
        // with the repeat can.
        if (count > 1 && !c_.rep.empty() && cell.character < 0x80) {
            const std::size_t repeated = FloorCapabilities::filled(c_.rep, 'X', count);
            if (repeated != std::string::npos) bytes = std::min(bytes, each - 1 + repeated);
        }
        return bytes;
    }

    std::size_t inPlace(const ShownScreen& held, const ShownScreen& wanted, Position cursor) const {
        std::size_t bytes = 0;
        std::optional<ShownCell> pen;
        for (int row = 1; row <= kScreenRows; ++row) {
            auto changed = [&](int column) {
                return !shows(cellOf(held, row, column), cellOf(wanted, row, column));
            };
            for (int column = 1; column <= kScreenColumns;) {
                if (!changed(column)) {
                    ++column;
                    continue;
                }
                const ShownCell& cell = cellOf(wanted, row, column);
                int end = column;
                while (end < kScreenColumns && cellOf(wanted, row, end + 1) == cell &&
                       changed(end + 1))
                    ++end;
                bytes += motion(cursor, {row, column});
                if (isBlank(cell) && erasable(cell)) {
                    int blanks = column;
                    while (blanks < kScreenColumns && isBlank(cellOf(wanted, row, blanks + 1)) &&
                           cellOf(wanted, row, blanks + 1).bg == cell.bg)
                        ++blanks;
                    int lastChanged = blanks;
                    while (lastChanged > column && !changed(lastChanged)) --lastChanged;
                    const int count = lastChanged - column + 1;
                    std::size_t erase = blanks == kScreenColumns && !c_.el.empty()
                                            ? c_.el.size()
                                            : FloorCapabilities::filled(c_.ech, count);
                    if (erase != std::string::npos && erase < static_cast<std::size_t>(count)) {
                        bytes += penChange(pen, cell, true) + erase;
                        if (pen)
                            pen->bg = cell.bg;
                        else
                            pen = cell;
                        cursor = {row, column};
                        column = lastChanged + 1;
                        continue;
                    }
                }
                bytes += penChange(pen, cell, false) + glyphRun(cell, end - column + 1);
                pen = cell;
                cursor = {row, end < kScreenColumns ? end + 1 : 0};
                column = end + 1;
                // A gap of unchanged cells is written over where that is
                // shorter than the move past it.
                int next = column;
                while (next <= kScreenColumns && !changed(next)) ++next;
                if (next <= kScreenColumns && next > column && cursor.column != 0) {
                    std::size_t over = 0;
                    for (int c = column; c < next; ++c) {
                        over += utf8Length(cellOf(wanted, row, c).character) +
                                penChange(pen, cellOf(wanted, row, c), false);
                    }
                    if (over < motion(cursor, {row, next})) {
                        bytes += over;
                        pen = cellOf(wanted, row, next - 1);
                        cursor = {row, next};
                        column = next;
                    }
                }
            }
        }
        return bytes;
    }

    FloorCapabilities c_;
};

}  // namespace telidx::bench
