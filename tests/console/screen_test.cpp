// The screen model: colours, wrapping at column 80, the pending cursor at a
// row's end and scrolling on row 25; and the box routines drawn on it.
#include "console/screen.h"

#include <gtest/gtest.h>

#include "console/boxes.h"
#include "console/console.h"
#include "support/scenario.h"

namespace telidx::console {
namespace {

TEST(Screen, ColoursFoldBlinkAndBackgroundsAboveSeven) {
    Screen screen;
    // 25 is 16 + 9, where 16 turns on blinking and 9 is the colour; 12 is 8 + 4, and only the 4 is
    // kept.
    screen.setColor(25, 12);  // 9 blinking on 4
    screen.printText("A");
    const Cell& cell = screen.cellAt(1, 1);
    EXPECT_EQ(cell.glyph, 'A');
    EXPECT_EQ(cell.fg, 9);
    EXPECT_EQ(cell.bg, 4);
    EXPECT_TRUE(cell.blink);
    // Background 8 folds to 0. The clear then fills the screen down to its last cell in the
    // current colours and puts the cursor at row 1, column 1.
    screen.setColor(15, 8);
    screen.clear();
    EXPECT_EQ(screen.cellAt(25, 80), (Cell{' ', 15, 0, false}));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, TextWrapsAtColumn80) {
    Screen screen;
    screen.locate(3, 78);
    // "abc" takes columns 78 to 80 and "de" goes on in row 4, which leaves the cursor in column 3.
    screen.printText("abcde");
    EXPECT_EQ(screen.textAt(3, 78, 3), "abc");
    EXPECT_EQ(screen.textAt(4, 1, 2), "de");
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST(Screen, LineEndAfterTextEndingInColumn80MovesDownOnce) {
    Screen screen;
    screen.locate(5, 79);
    // "y" lands in column 80, where the cursor stays pending in row 5. The line end then moves it
    // to row 6; had the text already wrapped, it would end in row 7.
    screen.printLine("xy");
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.scrollCount(), 0u);
}

TEST(Screen, CornerAt24By80LeavesCursorOnRow25WithoutScrolling) {
    Screen screen;
    screen.locate(24, 80);
    screen.printLine("#");
    EXPECT_EQ(screen.cursorRow(), 25);
    EXPECT_EQ(screen.scrollCount(), 0u);
    EXPECT_EQ(screen.textAt(24, 80, 1), "#");
}

TEST(Screen, WritingPastRow25ScrollsInTheCurrentColours) {
    Screen screen;
    screen.locate(1, 1);
    screen.printText("top");
    screen.locate(25, 1);
    screen.setColor(2, 3);
    screen.printText(std::string(80, 'x'));
    EXPECT_EQ(screen.scrollCount(), 0u);  // pending at the end of row 25
    // Only this next character makes the pending cursor wrap. The x's move up to row 24, and "y"
    // starts a new row 25.
    screen.printText("y");
    EXPECT_EQ(screen.scrollCount(), 1u);
    EXPECT_EQ(screen.textAt(24, 1, 3), "xxx");
    EXPECT_EQ(screen.textAt(25, 1, 2), "y ");
    // Column 2 was not written after the scroll, so its background shows the colour the new row
    // was filled with.
    EXPECT_EQ(screen.cellAt(25, 2).bg, 3);
    EXPECT_NE(screen.textAt(1, 1, 3), "top");

    // A line end on row 25 scrolls even with no text before it.
    screen.locate(25, 1);
    screen.lineEnd();
    EXPECT_EQ(screen.scrollCount(), 2u);
    EXPECT_EQ(screen.cursorRow(), 25);
}

TEST(Screen, GlyphZeroReadsAsBlank) {
    Screen screen;
    // The count form is needed to print a real zero byte. The cell keeps glyph 0, and only reading
    // it back as text turns it into a space.
    screen.printText(std::string(1, '\0'));
    EXPECT_EQ(screen.cellAt(1, 1).glyph, 0);
    EXPECT_EQ(screen.textAt(1, 1, 1), " ");
}

class BoxTest : public telidx::testing::ScenarioTest {};

// Codes above 127 are given as plain integers and cast one by one, as char may be signed.
std::string glyphs(std::initializer_list<int> codes) {
    std::string text;
    for (const int code : codes) text.push_back(static_cast<char>(code));
    return text;
}

TEST_F(BoxTest, SingleLineFrameDrawsCornersSidesAndEdgesOnly) {
    // "inside" fills columns 3 to 8, the whole space between the sides at 2 and 9, so a frame that
    // blanked its inside would wipe it.
    console().locate(3, 3);
    console().printText("inside");
    console().setColor(14, 0);
    // The numbers are the top and bottom rows, then the left and right columns.
    drawFrame(console(), FrameStyle::SingleLine, 2, 4, 2, 9);
    EXPECT_EQ(screen().textAt(2, 2, 8), glyphs({218, 196, 196, 196, 196, 196, 196, 191}));
    EXPECT_EQ(screen().textAt(3, 2, 8), glyphs({179, 'i', 'n', 's', 'i', 'd', 'e', 179}));
    EXPECT_EQ(screen().textAt(4, 2, 8), glyphs({192, 196, 196, 196, 196, 196, 196, 217}));
    EXPECT_EQ(screen().cellAt(2, 2).fg, 14);
    EXPECT_EQ(screen().cellAt(3, 3).fg, 7);  // the inside keeps its colours
    EXPECT_EQ(console().cursorRow(), 5);
    EXPECT_EQ(console().cursorColumn(), 1);
}

TEST_F(BoxTest, NarrowAndFlatRectangles) {
    drawFrame(console(), FrameStyle::DoubleLine, 5, 6, 10, 14);  // no side rows
    EXPECT_EQ(screen().textAt(5, 10, 5), glyphs({201, 205, 205, 205, 187}));
    EXPECT_EQ(screen().textAt(6, 10, 5), glyphs({200, 205, 205, 205, 188}));
    // Columns 20 and 21 are both corners or sides, so no room is left for edge characters between
    // them.
    drawFrame(console(), FrameStyle::MediumShade, 10, 13, 20, 21);  // no edge characters
    for (int row = 10; row <= 13; ++row) {
        EXPECT_EQ(screen().textAt(row, 20, 2), glyphs({177, 177})) << row;
    }
}

TEST_F(BoxTest, Frame3OverTheWholeBorderDoesNotScroll) {
    // The last corner falls in row 24, column 80. The cursor may move on to row 25 after it, but
    // must not scroll the frame.
    drawFrame(console(), FrameStyle::LightShade, 1, 24, 1, 80);
    EXPECT_EQ(screen().scrollCount(), 0u);
    EXPECT_EQ(screen().rowText(1), std::string(80, static_cast<char>(176)));
    EXPECT_EQ(screen().rowText(24), std::string(80, static_cast<char>(176)));
    EXPECT_EQ(screen().textAt(12, 1, 1), glyphs({176}));
    EXPECT_EQ(screen().textAt(12, 80, 1), glyphs({176}));
    EXPECT_EQ(screen().textAt(12, 2, 78), std::string(78, ' '));
    EXPECT_EQ(screen().rowText(25), std::string(80, ' '));
    EXPECT_EQ(console().cursorRow(), 25);
}

TEST_F(BoxTest, HorizonFillsStrictlyBetweenItsColumns) {
    // Columns 1 and 79 are the bounds and stay blank; the rule fills 2 to 78, which is 77 cells.
    drawRule(console(), 3, 1, 79, 196);
    EXPECT_EQ(screen().textAt(3, 1, 1), " ");
    EXPECT_EQ(screen().textAt(3, 2, 77), std::string(77, static_cast<char>(196)));
    EXPECT_EQ(screen().textAt(3, 79, 1), " ");
}

}  // namespace
}  // namespace telidx::console
