// The screens on a terminal of 24 rows: it shows rows 1 to 24 of the
// screen while nothing needs row 25 (the menus, the macro screen) and rows
// 2 to 25 while text is newly written there (a listing that scrolls, a
// message on the last row), and goes back up for the next screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "console/clock.h"
#include "macros/macro_files.h"
#include "macros/macro_screen.h"
#include "support/scenario.h"
#include "telidx/menus.h"

namespace telidx::app {
namespace {

class TerminalOf24RowsTest : public testing::ScenarioTest {
  protected:
    TerminalOf24RowsTest()
        : ScenarioTest([] {
              return testing::Seams{std::make_unique<terminal::ScriptedTerminal>(24),
                                    std::make_unique<console::VirtualClock>()};
          }) {}

    // Whether the terminal showed the text on its row, and where the screen
    // has it.
    void expectShown(int terminalRow, std::string_view text, int screenRow) {
        EXPECT_NE(terminal().shownRow(terminalRow).find(text), std::string::npos)
            << "terminal row " << terminalRow << ": " << terminal().shownRow(terminalRow);
        EXPECT_NE(terminal().lastPresented().rowText(screenRow).find(text), std::string::npos)
            << "screen row " << screenRow;
    }
};

TEST_F(TerminalOf24RowsTest, TheMainMenuShowsRows1To24) {
    runUntilKeysRunOut([&] { runMainMenu(state()); });
    EXPECT_EQ(terminal().windowTop(), 1);
    expectShown(4, "MAIN MENU", 4);
    expectShown(15, "[ ] QUIT PROGRAM", 15);
    expectShown(22, "PHONE BOOK PROGRAM", 22);
    // The shaded frame's bottom edge is the last row shown.
    EXPECT_EQ(terminal().shownRow(24), std::string(80, '\xB0'));
}

TEST_F(TerminalOf24RowsTest, AListingShowsRows2To25WhileItScrollsAndTheMainMenuRows1To24) {
    for (const char* company : {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT"}) {
        addEntry({company, "JOHN", "SMITH", "OWNER", "1 MAIN STREET", "SPRINGFIELD", "IL", "62701",
                  "555-0100", "CALL BEFORE NOON"});
    }
    // Delete, 0 for the list, Enter to start it.
    keys("<Enter>0<Enter><Enter>");
    runUntilKeysRunOut([&] { runEditMenu(state()); });
    const std::vector<int>& tops = terminal().windowTops();
    ASSERT_FALSE(tops.empty());
    EXPECT_EQ(tops.front(), 1);  // the menu
    EXPECT_NE(std::find(tops.begin(), tops.end(), 2), tops.end());
    // Its closing lines, with the cursor on row 25 below them.
    EXPECT_EQ(terminal().windowTop(), 2);
    expectShown(23, "PRESS ANY KEY TO CONTINUE...", 24);
    expectShown(21, "FINISHED DISPLAYING", 22);
    // The next screen drawn is the main menu, all of it in view again.
    runUntilKeysRunOut([&] { runMainMenu(state()); });
    EXPECT_EQ(terminal().windowTop(), 1);
    expectShown(4, "MAIN MENU", 4);
}

TEST_F(TerminalOf24RowsTest, TheMacroScreenShowsRows1To24AndItsMessageOnRow25Rows2To25) {
    runUntilKeysRunOut([&] { macros::showMacroScreen(state()); });
    EXPECT_EQ(terminal().windowTop(), 1);
    EXPECT_EQ(terminal().shownRow(1).front(), '\xDA');  // the frame's corners
    EXPECT_EQ(terminal().shownRow(24).front(), '\xC0');
    expectShown(15, "ENTER KEY # TO DEFINE", 15);

    keys("NOSUCH.MAC<Enter>");
    runUntilKeysRunOut([&] { macros::loadMacros(state()); });
    EXPECT_EQ(terminal().windowTop(), 2);
    expectShown(24, "FILE NOT FOUND...PRESS ANY KEY TO RETURN TO MACRO MENU...", 25);
    // The prompt above it stays in view.
    expectShown(22, "ENTER FILE NAME TO LOAD WITH EXTENSION: NOSUCH.MAC", 23);

    // Once a key has dismissed it, the macro screen shows rows 1 to 24.
    keys("NOSUCH.MAC<Enter> ");
    runUntilKeysRunOut([&] {
        macros::loadMacros(state());
        macros::showMacroScreen(state());
    });
    EXPECT_EQ(terminal().windowTop(), 1);
    expectShown(15, "ENTER KEY # TO DEFINE", 15);
}

}  // namespace
}  // namespace telidx::app
