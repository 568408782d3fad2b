// The edit menu: its cells and colours, the limits of its marker, and the
// screens that show their closing lines over it.
#include "telidx/menus.h"

#include <gtest/gtest.h>

#include <string>

#include "editing/alphabetize.h"
#include "editing/entry_form.h"
#include "support/scenario.h"

namespace telidx::app {
namespace {

using testing::ScenarioTest;

// Queues keys first and then runs the menu on the scripted console, so each test reads back the
// chosen row or the cells left on the screen. chooseRow adds the returned choice, counted from 0,
// to the first choice row, giving a screen row from 7 to 12. A run whose keys end before Enter
// goes through runUntilKeysRunOut, and markerRow then finds where the marker stood. The second
// fixture leaves the menu drawn with one more key waiting, and the sorting and adding screens run
// on top of it.
class EditMenuTest : public ScenarioTest {
  protected:
    // Draws the edit menu and runs its marker; the chosen screen row.
    int chooseRow() {
        return screen_kit::kFirstChoiceRow +
               static_cast<int>(screen_kit::chooseFromMenu(console(), editMenu()));
    }

    // Returns 0 when no choice row holds the marker. A second marker fails the test without
    // stopping the scan, so the last row found is returned.
    int markerRow() const {
        int found = 0;
        for (int r = 7; r <= 12; ++r) {
            if (cell(r, 27).glyph == 15) {
                EXPECT_EQ(found, 0) << "two markers";
                found = r;
            }
        }
        return found;
    }
};

TEST_F(EditMenuTest, CellsAndColours) {
    keys("<Enter>");
    EXPECT_EQ(chooseRow(), 7);
    // Opposite corners of the box: rows 2 to 14 and columns 23 to 57, with the six choices inside
    // it.
    EXPECT_EQ(text(2, 23, 1), "\xC9");
    EXPECT_EQ(text(14, 57, 1), "\xBC");
    EXPECT_EQ(cell(2, 23).fg, 5);
    EXPECT_EQ(cell(3, 30).bg, 0);  // cleared in background 8, shown as 0
    EXPECT_EQ(text(1, 1, 1), "\xB0");
    EXPECT_EQ(cell(24, 80).fg, 12);
    EXPECT_EQ(text(4, 36, 9), "EDIT MENU");
    EXPECT_EQ(text(5, 36, 9), std::string(9, '\xC4'));
    EXPECT_EQ(cell(5, 36).fg, 2);
    EXPECT_EQ(text(7, 26, 29), "[\x0F] DELETE AN ENTRY FROM LIST");
    EXPECT_EQ(text(8, 26, 24), "[ ] ADD AN ENTRY TO LIST");
    EXPECT_EQ(text(9, 26, 27), "[ ] CHANGE AN ENTRY ON LIST");
    EXPECT_EQ(text(10, 26, 26), "[ ] ALPHABETIZE PHONE LIST");
    EXPECT_EQ(text(11, 26, 17), "[ ] DEFINE MACROS");
    EXPECT_EQ(text(12, 26, 23), "[ ] RETURN TO MAIN MENU");
    EXPECT_EQ(cell(12, 26).fg, 13);
    EXPECT_EQ(cell(7, 27).fg, 10);
    EXPECT_EQ(text(22, 14, 18), "PHONE BOOK PROGRAM");
    EXPECT_EQ(screen().foreground(), 10);  // in effect for the chosen function
    EXPECT_EQ(screen().background(), 0);
}

TEST_F(EditMenuTest, EachRowIsChosenWithEveryEnter) {
    // Indexed by the number of Downs, so the array needs one entry for each of the six rows.
    const std::string enters[] = {"<Enter>",          "<Caps+Enter>", "<Num+Enter>",
                                  "<Caps+Num+Enter>", "<Enter>",      "<Enter>"};
    for (int down = 0; down <= 5; ++down) {
        for (int i = 0; i < down; ++i) keys("<Down>");
        keys(enters[down]);
        EXPECT_EQ(chooseRow(), 7 + down);
    }
}

TEST_F(EditMenuTest, MarkerStopsAtTheFirstAndLastRows) {
    // A marker that wrapped round would go from row 7 to 12 and then to 11.
    keys("<Up><Up>");
    runUntilKeysRunOut([&] { chooseRow(); });
    EXPECT_EQ(markerRow(), 7);

    // Five of the eight Downs reach row 12; the other three must change nothing.
    keys("<Down><Down><Down><Down><Down><Down><Down><Down>");
    runUntilKeysRunOut([&] { chooseRow(); });
    EXPECT_EQ(markerRow(), 12);
    EXPECT_EQ(cell(11, 27).glyph, 0);  // erased with character 0

    // Extra Downs must not be counted up: five reach row 12, two are lost, and the single Up lands
    // on 11. With wrapping, the same keys would end on row 7.
    keys("<Down><Down><Down><Down><Down><Down><Down><Up><Enter>");
    EXPECT_EQ(chooseRow(), 11);
}

TEST_F(EditMenuTest, EveryDrawingStartsOnTheFirstRow) {
    keys("<Down><Down><Enter>");
    ASSERT_EQ(chooseRow(), 9);
    // If the menu remembered row 9, this Up would choose row 8.
    keys("<Up><Enter>");
    EXPECT_EQ(chooseRow(), 7);
}

// A screen chosen on the edit menu leaves the menu standing under its own
// closing lines.
class OverTheEditMenuTest : public ScenarioTest {
  protected:
    // The k is queued only after the menu has returned, so it is left for the screen under test to
    // read at its closing lines. A failed ASSERT here leaves this helper only; the calling test
    // carries on, without the k.
    void choose(std::string_view downs, std::size_t row) {
        keys(std::string(downs) + "<Enter>");
        ASSERT_EQ(screen_kit::chooseFromMenu(console(), editMenu()), row);
        keys("k");
    }
};

TEST_F(OverTheEditMenuTest, AlphabetizingSortsAndSaysSoOverTheMenu) {
    // The two entries are in order by their first field and out of order by their third, so the
    // swap checked below shows that the third field decides.
    addEntry({"ONE", "", "ZULU"});
    addEntry({"TWO", "", "ALPHA"});
    choose("<Down><Down><Down>", 3);
    EXPECT_EQ(editing::alphabetize(state()), screen_kit::Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entry(1).company, "TWO");
    EXPECT_EQ(book().entry(2).company, "ONE");
    EXPECT_TRUE(state().bookChanged);
    EXPECT_EQ(text(17, 3, 58), "LIST ALPHABETIZED. PRESS ANU KEY TO RETURN TO EDIT MENU...");
    EXPECT_EQ(cell(17, 3).fg, 10);
    EXPECT_EQ(text(4, 36, 9), "EDIT MENU");
    EXPECT_EQ(text(22, 14, 18), "PHONE BOOK PROGRAM");
}

TEST_F(OverTheEditMenuTest, AlphabetizingAnEmptyBookIsRefusedInTheMenusColours) {
    choose("<Down><Down><Down>", 3);
    EXPECT_EQ(editing::alphabetize(state()), screen_kit::Destination::EditMenu);
    EXPECT_EQ(text(17, 3, 34), "THERE IS NO LIST TO ALPHABETIZE!!!");
    EXPECT_EQ(text(18, 3, 28), "PRESS ANY KEY TO CONTINUE...");
    // The same foreground that the menu leaves in effect after a choice.
    EXPECT_EQ(cell(18, 3).fg, 10);
}

TEST_F(OverTheEditMenuTest, AddingToAFullBookShowsTheClosingLinesOverTheMenu) {
    // Fills the book to its limit of 100. Adding the entries this way does not set bookChanged,
    // which the check further down relies on.
    for (int i = 1; i <= 100; ++i) addEntry({"OLD" + std::to_string(i)});
    choose("<Down>", 1);
    EXPECT_EQ(editing::addEntries(state()), screen_kit::Destination::EditMenu);
    // The k was the only key waiting, so no entry field was read before the closing lines.
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entryCount(), 100);
    EXPECT_FALSE(state().bookChanged);
    EXPECT_EQ(text(4, 36, 9), "EDIT MENU");
    EXPECT_EQ(text(8, 26, 24), "[\x0F] ADD AN ENTRY TO LIST");
    EXPECT_EQ(text(20, 5, 34), "YOU HAVE FINISHED ENTERING RECORDS");
    // Over the banner's box, which goes on after the text.
    EXPECT_EQ(text(21, 5, 30), "YOU HAVE ENTERED  100 RECORDS\xC4");
    EXPECT_EQ(text(22, 14, 18), "PHONE BOOK PROGRAM");
    EXPECT_EQ(text(23, 5, 39), "PRESS ANY KEY TO RETURN TO EDIT MENU...");
    EXPECT_EQ(cell(20, 5).fg, 10);
    EXPECT_EQ(cell(20, 5).bg, 0);
}

}  // namespace
}  // namespace telidx::app
