// The main menu: its cells and colours, the marker, the Enter traps and the
// quit question; and whole runs from start-up through the dispatcher.
#include "telidx/menus.h"

#include <gtest/gtest.h>

#include "process/exit_status.h"
#include "support/scenario.h"
#include "telidx/dispatcher.h"

namespace telidx::app {
namespace {

using testing::ScenarioTest;

const std::string kMarker(1, '\x0F');

using screen_kit::Destination;

// Each test queues its keys first, then runs a menu against the scripted terminal and reads the
// outcome from the cells left on the screen.
class MainMenuTest : public ScenarioTest {
  protected:
    // Draws the main menu and runs its marker; the chosen screen row.
    int chooseRow() {
        // The menu gives the choice as an offset from its first choice row, so two Downs and Enter
        // give offset 2 and screen row 9.
        return screen_kit::kFirstChoiceRow +
               static_cast<int>(screen_kit::chooseFromMenu(console(), mainMenu()));
    }

    // Looks down column 27, where the marker stands, over the nine choice rows. It gives 0 when no
    // row holds the marker; a second marker fails the test but the scan goes on, so the lower row
    // is returned.
    int markerRow() const {
        int found = 0;
        for (int r = 7; r <= 15; ++r) {
            if (cell(r, 27).glyph == 15) {
                EXPECT_EQ(found, 0) << "two markers";
                found = r;
            }
        }
        return found;
    }
};

TEST_F(MainMenuTest, CellsAndColours) {
    keys("<Enter>");
    EXPECT_EQ(chooseRow(), 7);
    EXPECT_EQ(text(2, 23, 1), "\xC9");
    EXPECT_EQ(text(17, 57, 1), "\xBC");
    EXPECT_EQ(cell(2, 23).fg, 2);
    EXPECT_EQ(text(1, 1, 1), "\xB0");
    EXPECT_EQ(cell(24, 80).fg, 12);
    EXPECT_EQ(text(4, 36, 9), "MAIN MENU");
    EXPECT_EQ(text(5, 36, 9), std::string(9, '\xC4'));
    EXPECT_EQ(cell(4, 36).fg, 5);
    // The text starts at column 26 with the bracket, so the marker itself is column 27; the colour
    // checks below rely on that, 10 for the bracket and 13 for the marker.
    EXPECT_EQ(text(7, 26, 24), "[\x0F] START NEW PHONE BOOK");
    EXPECT_EQ(text(15, 26, 16), "[ ] QUIT PROGRAM");
    EXPECT_EQ(text(13, 26, 29), "[ ] SEARCH CURRENT PHONE BOOK");
    EXPECT_EQ(cell(8, 26).fg, 10);
    EXPECT_EQ(cell(7, 27).fg, 13);
    EXPECT_EQ(text(21, 10, 1), "\xDA");
    EXPECT_EQ(cell(21, 10).fg, 14);
    EXPECT_EQ(text(22, 14, 18), "PHONE BOOK PROGRAM");
    EXPECT_EQ(cell(22, 14).fg, 6);
    EXPECT_EQ(screen().foreground(), 13);  // still in effect for the function
}

TEST_F(MainMenuTest, MarkerStopsAtTheFirstAndLastRows) {
    keys("<Up>");
    // Without an Enter the menu keeps waiting, so the run ends when the script is used up and the
    // screen stays as the last key left it.
    runUntilKeysRunOut([&] { chooseRow(); });
    EXPECT_EQ(markerRow(), 7);

    // Rows 7 to 15 are eight steps apart, and there are more Downs than that: the surplus ones
    // must leave the marker on row 15. The menu is drawn afresh, so the count starts at row 7
    // again.
    keys("<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Down>");
    runUntilKeysRunOut([&] { chooseRow(); });
    EXPECT_EQ(markerRow(), 15);
    EXPECT_EQ(cell(14, 27).glyph, 0);  // erased with character 0
}

TEST_F(MainMenuTest, LettersEscAndFunctionKeysChangeNothing) {
    keys("<Enter>");
    chooseRow();
    // A copy, because the second run draws on the same screen. Both runs leave the marker on its
    // starting row, so the two screens can be compared whole.
    const console::Screen before = screen();
    // With a text on key 2, F2 has something to type, and the menu must still ignore it.
    state().console.setKeyMacro(2, "abc");
    keys("xq<Esc><F2><F10><Left><Right>");
    runUntilKeysRunOut([&] { chooseRow(); });
    EXPECT_EQ(screen(), before);
}

TEST_F(MainMenuTest, EveryEnterTrapChooses) {
    for (const std::string_view enter :
         {"<Enter>", "<Caps+Enter>", "<Num+Enter>", "<Caps+Num+Enter>"}) {
        // Each round draws a new menu with the marker on row 7, so the same two Downs lead to row
        // 9 every time.
        keys("<Down><Down>");
        keys(enter);
        EXPECT_EQ(chooseRow(), 9) << enter;
    }
}

// Each row starts its own screen: Enter on the row, and the screen that then
// waits for a key (or the menu it leads to) is the row's.
struct RowScreen {
    // Counted from the first row of a freshly drawn menu, so 0 is Enter alone.
    int downs;
    int row;
    int column;
    std::string_view shows;  // "" for a row that leads on to another menu
    // Compared only when shows is empty; the other rows are checked by their text.
    Destination leadsTo = Destination::MainMenu;
};

TEST_F(MainMenuTest, EveryRowStartsItsOwnScreen) {
    const RowScreen cases[] = {
        {0, 19, 3, "IF YOU CONTINUE CURRENT ENTRIES WILL BE LOST"},
        {1, 4, 1, "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: "},
        {2, 0, 0, "", Destination::EditMenu},
        {3, 3, 3, "SELECT PRINTER PORT:"},
        {4, 1, 1, "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: "},
        {5, 2, 1, "HERE IS A LIST OF PHONE BOOK FILES ON THE DISK"},
        {6, 1, 1, "SELECT FIELD TO PERFROM SEARCH ON. CHOICES ARE..."},
        {7, 2, 32, "PHONE BOOK LISTINGS"},
        {8, 19, 3, "DO YOU REALLY WANT TO QUIT? "},
    };
    for (const RowScreen& c : cases) {
        SCOPED_TRACE(c.downs);
        for (int i = 0; i < c.downs; ++i) keys("<Down>");
        keys("<Enter>");
        // A row that leads to another menu returns at once without waiting for a key, so its
        // result can be compared directly.
        if (c.shows.empty()) {
            EXPECT_EQ(runMainMenu(state()), c.leadsTo);
            continue;
        }
        // The chosen screen waits for a key that the script does not have, which stops the run
        // with that screen's text still in place.
        runUntilKeysRunOut([&] { runMainMenu(state()); });
        EXPECT_EQ(text(c.row, c.column, static_cast<int>(c.shows.size())), c.shows);
    }
}

TEST_F(MainMenuTest, EveryEditMenuRowStartsItsOwnScreen) {
    // Nothing here adds an entry to the book, which is why the fourth row can only answer that
    // there is no list.
    const RowScreen cases[] = {
        {0, 1, 1, "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 ALONE FOR LIST: "},
        {1, 3, 5, "INPUT INFORMATION THAT YOU ARE ASKED"},
        {2, 1, 1, "INPUT NUMBER OF ENTRY YOU WISH TO CHANGE OR 0 ALONE FOR LIST: "},
        {3, 17, 3, "THERE IS NO LIST TO ALPHABETIZE!!!"},
        {4, 0, 0, "", Destination::MacroScreen},
        {5, 0, 0, "", Destination::MainMenu},
    };
    for (const RowScreen& c : cases) {
        SCOPED_TRACE(c.downs);
        for (int i = 0; i < c.downs; ++i) keys("<Down>");
        keys("<Enter>");
        if (c.shows.empty()) {
            EXPECT_EQ(runEditMenu(state()), c.leadsTo);
            continue;
        }
        runUntilKeysRunOut([&] { runEditMenu(state()); });
        EXPECT_EQ(text(c.row, c.column, static_cast<int>(c.shows.size())), c.shows);
    }
}

TEST_F(MainMenuTest, QuitAnswers) {
    struct Case {
        std::string_view answer;
        Destination destination;
    };
    // Of these answers only "n" and "No" go back to the menu; an empty line and "maybe" quit just
    // as "Y" does.
    for (const Case& c : {Case{"n", Destination::MainMenu}, Case{"No", Destination::MainMenu},
                          Case{"", Destination::Quit}, Case{"Y", Destination::Quit},
                          Case{"maybe", Destination::Quit}}) {
        keys(std::string(c.answer) + "<Enter>");
        // Set anew for each answer, so that the 7 found after the loop must come from confirmQuit
        // and not from an earlier round.
        state().console.setColor(13, 0);
        EXPECT_EQ(confirmQuit(state()), c.destination) << c.answer;
    }
    EXPECT_EQ(cell(1, 1).fg, 7);  // the last answer cleared the screen in 7 on 0
    EXPECT_EQ(row(19), "");
}

TEST_F(MainMenuTest, QuestionStandsBelowTheMenuBox) {
    keys("n<Enter>");
    state().console.setColor(13, 0);
    confirmQuit(state());
    // The question with its closing space fills columns 3 to 30, so the typed n stands in column
    // 31. Answering no leaves the line on the screen, where it can still be read.
    EXPECT_EQ(text(19, 3, 30), "DO YOU REALLY WANT TO QUIT? n ");
    // The question takes the colour in effect when confirmQuit is called, here the 13 set above.
    EXPECT_EQ(cell(19, 3).fg, 13);
}

TEST_F(MainMenuTest, WholeRunFromStartUpToQuit) {
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    // The title key, then to the quit row and "n": a fresh menu with the
    // marker on row 7, where Up does nothing; then quit for good.
    keys(" <Down><Down><Down><Down><Down><Down><Down><Down><Enter>n<Enter>");
    // This adds to the same script. Eight Downs lead from row 7 to the quit row, and the last
    // Enter is an empty answer, which quits.
    keys("<Up><Down><Down><Down><Down><Down><Down><Down><Down><Enter><Enter>");
    EXPECT_EQ(runTelidx(state()), 0);
    // No key may be left over: a screen that took one key fewer than planned would show up here.
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(cell(1, 1).fg, 7);
}

TEST_F(MainMenuTest, WithoutConfigurationTheTitleNeverShows) {
    // No key is scripted, so a title screen waiting for one would end the run with an exception
    // instead of this status.
    EXPECT_EQ(runTelidx(state()), process::kExitFailure);
    EXPECT_EQ(row(1), "YOU MUST RUN THE SETUP PROGRAM BEFORE RUNNING PHONE BOOK");
}

}  // namespace
}  // namespace telidx::app
