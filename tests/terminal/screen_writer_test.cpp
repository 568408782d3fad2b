// The screen writer's choice of bytes for small changes, on the terminal
// types of the table and on a terminal described by hand: a move of the
// cursor costs no more than the shortest route its capabilities give, the
// blanks at the end or in the middle of a row cost no more than the shorter
// of erasing and writing them, and a scroll of several lines takes the
// shorter of the terminal's counted and repeated scroll. That the bytes
// draw the model is the emulated test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/glyph_forms.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_capabilities.h"

namespace telidx::terminal {
namespace {

using console::Screen;

const std::vector<const char*> kTerminalTypes{
    "xterm", "xterm-256color", "tmux-256color", "screen", "screen-256color", "linux", "vt220",
    "vt100", "rxvt-unicode",   "putty",         "ansi"};

// A terminal that can only return to the row's start and move right by a
// count, besides the absolute move.
TerminalCapabilities withoutLeftMoves() {
    TerminalCapabilities c;
    c.cup = "\x1b[%i%p1%d;%p2%dH";
    c.cuf = "\x1b[%p1%dC";
    c.cr = "\r";
    c.cud1 = "\n";
    c.clear = "\x1b[H\x1b[J";
    c.el = "\x1b[K";
    c.ind = "\n";
    c.sgr0 = "\x1b[m";
    c.civis = "\x1b[?25l";
    c.cnorm = "\x1b[?25h";
    c.autoMargin = true;
    c.eatsNewline = true;
    return c;
}

struct Writer {
    TerminalCapabilities capabilities;
    GlyphForms forms{"UTF-8", ""};
    ScreenWriter writer{capabilities, forms};

    explicit Writer(TerminalCapabilities c) : capabilities(std::move(c)) {}
    Writer(const Writer&) = delete;
};

// The bytes of the last update of the screens shown one after another.
std::string lastBytes(const TerminalCapabilities& capabilities, std::vector<Screen> screens) {
    Writer w(capabilities);
    std::string bytes;
    for (const Screen& screen : screens) bytes = w.writer.update(screen);
    return bytes;
}

// The bytes of the update from `before` to `after`, once `before` shows.
std::string bytesBetween(const TerminalCapabilities& capabilities, const Screen& before,
                         const Screen& after) {
    return lastBytes(capabilities, {before, after});
}

Screen withText(int row, int column, std::string_view text) {
    Screen screen;
    screen.locate(row, column);
    screen.printText(text);
    return screen;
}

using Way = std::optional<std::string>;

Way filled(const std::string& capability, int value) {
    const std::string way = withParameters(capability, value);
    return way.empty() ? Way() : Way(way);
}

Way times(const std::string& step, int count) {
    if (step.empty()) return std::nullopt;
    std::string way;
    for (int i = 0; i < count; ++i) way += step;
    return way;
}

std::size_t shortest(const std::vector<Way>& ways) {
    std::size_t best = std::string::npos;
    for (const Way& way : ways) {
        if (way) best = std::min(best, way->size());
    }
    return best;
}

// Every route from (fromRow, fromColumn) to (row, column) made of one
// capability or two, one along the column and one along the row.
std::size_t shortestRoute(const TerminalCapabilities& c, int fromRow, int fromColumn, int row,
                          int column) {
    std::vector<Way> vertical;
    if (row == fromRow) vertical.push_back("");
    vertical.push_back(filled(c.vpa, row - 1));
    vertical.push_back(row > fromRow ? times(c.cud1, row - fromRow) : times(c.cuu1, fromRow - row));
    std::vector<Way> horizontal;
    if (column == fromColumn) horizontal.push_back("");
    horizontal.push_back(filled(c.hpa, column - 1));
    if (column > fromColumn) horizontal.push_back(filled(c.cuf, column - fromColumn));
    if (column < fromColumn) {
        horizontal.push_back(filled(c.cub, fromColumn - column));
        horizontal.push_back(times(c.cub1, fromColumn - column));
    }
    if (!c.cr.empty()) {
        const Way fromRowStart = filled(c.cuf, column - 1);
        horizontal.push_back(column == 1    ? Way(c.cr)
                             : fromRowStart ? Way(c.cr + *fromRowStart)
                                            : Way());
    }
    std::vector<Way> routes{withParameters(c.cup, row - 1, column - 1)};
    for (const Way& down : vertical) {
        for (const Way& across : horizontal) {
            if (down && across) routes.push_back(*down + *across);
        }
    }
    return shortest(routes);
}

struct Move {
    int fromRow, fromColumn, row, column;
};
const std::vector<Move> kMoves{
    {5, 40, 6, 40}, {5, 40, 8, 40},  {5, 40, 11, 40}, {12, 40, 5, 40}, {12, 40, 9, 40},
    {5, 60, 5, 1},  {5, 60, 6, 1},   {5, 60, 5, 5},   {5, 60, 5, 10},  {5, 60, 5, 57},
    {5, 10, 5, 70}, {5, 10, 20, 70}, {20, 70, 3, 2},  {5, 12, 5, 13},  {5, 12, 7, 2},
};

void expectShortestMoves(const TerminalCapabilities& capabilities, const std::string& name) {
    for (const Move& m : kMoves) {
        // The cursor is left past an "A" written alone before it; the
        // change is one "B" at the target.
        const Screen before = withText(m.fromRow, m.fromColumn - 1, "A");
        Screen after = before;
        after.locate(m.row, m.column);
        after.printText("B");
        const std::string bytes = lastBytes(capabilities, {Screen{}, before, after});
        EXPECT_LE(bytes.size() - 1,
                  shortestRoute(capabilities, m.fromRow, m.fromColumn, m.row, m.column))
            << name << " from " << m.fromRow << "," << m.fromColumn << " to " << m.row << ","
            << m.column << ": " << ::testing::PrintToString(bytes);
    }
}

TEST(ScreenWriterTest, TheCursorMovesByTheShortestRouteTheTerminalHas) {
    for (const char* term : kTerminalTypes) {
        expectShortestMoves(TerminalCapabilities::ofType(term), term);
    }
    expectShortestMoves(withoutLeftMoves(), "a terminal without left moves");
}

// A row of X; the change blanks `count` cells of it from `column`, to the
// row's end or in its middle, or (the measure) changes the first of them
// to Y. Where the terminal erases to the row's background, blanks cost no
// more than the erase; where they are few, no more than writing them.
TEST(ScreenWriterTest, BlanksCostNoMoreThanTheShorterOfErasingAndWritingThem) {
    for (const char* term : kTerminalTypes) {
        const TerminalCapabilities c = TerminalCapabilities::ofType(term);
        // Erasing fills in the current background, or the model's black is
        // no colour of its own on this terminal.
        const bool erasable = c.backColourErase || c.colours == 0;
        Screen before;
        before.locate(10, 1);
        before.printText(std::string(80, 'X'));
        for (const bool toRowEnd : {true, false}) {
            for (int count = 1; count <= 24; ++count) {
                const int column = toRowEnd ? 81 - count : 20;
                Screen measure = before;
                measure.locate(10, column);
                measure.printText("Y");
                Screen blanked = before;
                blanked.locate(10, column);
                blanked.printText(std::string(static_cast<std::size_t>(count), ' '));
                const std::size_t base = bytesBetween(c, before, measure).size() - 1;
                std::size_t blanks = static_cast<std::size_t>(count);
                const std::string erase = toRowEnd ? c.el : withParameters(c.ech, count);
                if (erasable && !erase.empty()) blanks = std::min(blanks, erase.size());
                const std::string bytes = bytesBetween(c, before, blanked);
                EXPECT_LE(bytes.size(), base + blanks)
                    << term << ": " << count << " blanks from column " << column << ": "
                    << ::testing::PrintToString(bytes);
            }
        }
    }
}

// A screen of lines scrolls by `lines` new ones: the terminal
// scrolls by the shorter of its one-line scroll repeated and its counted
// scroll.
TEST(ScreenWriterTest, AScrollTakesTheShorterOfTheCountedAndTheRepeatedScroll) {
    for (const char* term : kTerminalTypes) {
        const TerminalCapabilities c = TerminalCapabilities::ofType(term);
        // Lines unlike each other, so that writing them again in place
        // costs more than the scroll.
        Screen before;
        for (int line = 1; line <= 24; ++line) {
            before.printLine("LINE " + std::string(70, static_cast<char>('A' + line)));
        }
        for (int lines = 1; lines <= 8; ++lines) {
            Screen after = before;
            for (int line = 1; line <= lines; ++line)
                after.printLine("NEW " + std::to_string(line));
            const Way repeated = times(c.ind, lines);
            const Way counted = filled(c.indn, lines);
            const Way shorter =
                !counted || (repeated && repeated->size() <= counted->size()) ? repeated : counted;
            ASSERT_TRUE(shorter) << term;
            const std::string bytes = bytesBetween(c, before, after);
            EXPECT_NE(bytes.find(*shorter), std::string::npos)
                << term << ", " << lines << " lines: " << ::testing::PrintToString(bytes);
            EXPECT_EQ(bytes.find("LINE"), std::string::npos) << term << ", " << lines << " lines";
        }
    }
}

// A run of one character is written by the terminal's repeat where that is
// shorter, but only for an ASCII character: tmux, among the terminals whose
// entry has the repeat, repeats no UTF-8 character.
TEST(ScreenWriterTest, OnlyAnAsciiCharacterIsRepeated) {
    const TerminalCapabilities c = TerminalCapabilities::ofType("xterm-256color");
    ASSERT_FALSE(c.rep.empty());
    const std::string repeatOf40 = withParameters(c.rep, 'X', 40).substr(1);
    Screen letters;
    letters.locate(3, 1);
    letters.printText(std::string(40, 'X'));
    EXPECT_NE(lastBytes(c, {letters}).find(repeatOf40), std::string::npos);
    Screen shades;
    shades.locate(3, 1);
    shades.printText(std::string(40, '\xB0'));  // light shade, U+2591
    const std::string bytes = lastBytes(c, {shades});
    EXPECT_EQ(bytes.find(repeatOf40), std::string::npos) << ::testing::PrintToString(bytes);
    std::size_t shown = 0;
    for (std::size_t at = 0; (at = bytes.find("\u2591", at)) != std::string::npos; at += 3) ++shown;
    EXPECT_EQ(shown, 40u);
}

// Where a scroll brings in lines of the terminal's own background (no bce)
// and the screen is black, the new lines' every blank must be written over:
// lines that look alike are then cheaper to rewrite where they are, as the
// digits that differ.
TEST(ScreenWriterTest, LookAlikeLinesAreRewrittenInPlaceWhereAScrollWouldCostMore) {
    for (const char* term : kTerminalTypes) {
        const TerminalCapabilities c = TerminalCapabilities::ofType(term);
        if (c.backColourErase || c.colours == 0) continue;
        Screen before;
        for (int line = 1; line <= 24; ++line) before.printLine("LINE " + std::to_string(line));
        for (const int lines : {1, 3, 7}) {
            Screen after = before;
            for (int line = 25; line < 25 + lines; ++line) {
                after.printLine("LINE " + std::to_string(line));
            }
            const std::string bytes = bytesBetween(c, before, after);
            // A scroll of `lines` costs their blanks alone.
            EXPECT_LT(bytes.size(), static_cast<std::size_t>(lines * Screen::kColumns))
                << term << ", " << lines << " lines: " << ::testing::PrintToString(bytes);
        }
    }
}

}  // namespace
}  // namespace telidx::terminal
