// The entry block, the paced listing with its space-bar hold, and the pause.
#include "screen_kit/entry_display.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "terminal/scripted_terminal.h"

namespace telidx::screen_kit {
namespace {

using testing::ScenarioTest;

// Checks how entries are drawn and paced by running the display code on a scripted terminal with a
// virtual clock. The fixture's tests put entries in the book, queue any keys, call the printer or
// the listing, and then read back rows, single cells, the cursor, the time slept and the keys
// left. Keys have to be queued before the call; where the script is meant to end early,
// runUntilKeysRunOut stops the listing at its next wait and leaves the screen to be read. The
// pause tests build a console of their own because they choose the clock's starting time.
class EntryDisplayTest : public ScenarioTest {
  protected:
    void addNamed(const std::string& company) { addEntry({company, "ANN", "LEE"}); }
};

// 40 characters with the trailing blank. row() drops trailing blanks, so a row that ends in this
// prompt is compared with the string less its last character.
const std::string kHold = "PRESS ENTER TO CONTINUE OR 'S' TO STOP: ";

TEST_F(EntryDisplayTest, BlockWithLabelAndRule) {
    addEntry({"ACME", "ANN", "LEE", "CEO", "1 MAIN ST", "SPRINGFIELD", "IL", "62701", "555-1234",
              "GOLF"});
    // Starting at row 3 shows that the block is drawn from the cursor on, not from the top: seven
    // lines fill rows 3 to 9 and the cursor ends on row 10.
    console().locate(3, 1);
    // The label 7 and the entry's position 1 are separate arguments, so the printed number need
    // not be the position in the book.
    printEntryBlock(console(), book(), 7, 1, RuleLine::With);
    EXPECT_EQ(rows(3, 9), (std::vector<std::string>{
                              " 7 ) ACME",
                              "     ANN LEE CEO",
                              "     1 MAIN ST",
                              "     SPRINGFIELD, IL 62701",
                              "     555-1234",
                              "     GOLF",
                              "     --------------------",
                          }));
    EXPECT_EQ(console().cursorRow(), 10);
    EXPECT_EQ(console().cursorColumn(), 1);
}

TEST_F(EntryDisplayTest, BlockLabelledAsTypedOrWithoutLabel) {
    addEntry({"ACME", "", "LEE"});
    // Without the rule a block is six lines, so the second one starts on row 7 and the cursor ends
    // on row 13.
    printEntryBlock(console(), book(), 2.5, 1, RuleLine::Without);
    printEntryBlock(console(), book(), std::nullopt, 1, RuleLine::Without);
    EXPECT_EQ(row(1), " 2.5 ) ACME");
    EXPECT_EQ(row(2), "      LEE");  // the blank before an empty first name's neighbour
    EXPECT_EQ(row(7), "     ACME");  // company at column 6 without a label
    EXPECT_EQ(row(13), "");          // no rule line
    EXPECT_EQ(console().cursorRow(), 13);
}

TEST_F(EntryDisplayTest, AllEmptyEntryKeepsItsSeparators) {
    addEntry({});
    printEntryBlock(console(), book(), 1, 1, RuleLine::With);
    EXPECT_EQ(rows(1, 7), (std::vector<std::string>{" 1 )", "", "", "     ,", "", "",
                                                    "     --------------------"}));
    // text() takes an exact number of cells, so the blanks that row() strips can be compared here.
    EXPECT_EQ(text(1, 1, 5), " 1 ) ");
    EXPECT_EQ(text(2, 6, 2), "  ");
    // The comma after the city, then the blanks before and after the state, remain when all three
    // fields are empty.
    EXPECT_EQ(text(4, 6, 3), ",  ");
}

TEST_F(EntryDisplayTest, LongFieldWrapsAndTheNextLineStartsFresh) {
    // The address starts at column 6, which leaves 75 of 80 columns; the other 15 letters go to
    // column 1 of row 4, and the city line moves down to row 5.
    addEntry({"C", "", "", "", std::string(90, 'A'), "X"});
    printEntryBlock(console(), book(), 1, 1, RuleLine::Without);
    EXPECT_EQ(row(3), "     " + std::string(75, 'A'));
    EXPECT_EQ(row(4), std::string(15, 'A'));
    EXPECT_EQ(text(5, 1, 9), "     X,  ");
}

TEST_F(EntryDisplayTest, ListingOfAnEmptyBookShowsOnlyTheClosingLines) {
    // With no entries there is no key check between blocks, so the closing wait takes the q.
    keys("q");
    listEntries(console(), book());
    EXPECT_EQ(rows(1, 4), (std::vector<std::string>{"", "FINISHED DISPLAYING", "",
                                                    "PRESS ANY KEY TO CONTINUE..."}));
    EXPECT_EQ(cell(2, 1).fg, 13);
    EXPECT_EQ(clock().totalSlept(), 0);
    EXPECT_EQ(terminal().keysLeft(), 0u);
}

TEST_F(EntryDisplayTest, ListingShowsEveryBlockInMagentaAndPausesAfterEach) {
    for (const char* company : {"ONE", "TWO"}) addNamed(company);
    // With no key typed the listing runs through and waits at its end.
    runUntilKeysRunOut([&] { listEntries(console(), book()); });
    EXPECT_EQ(rows(1, 18), (std::vector<std::string>{
                               " 1 ) ONE",
                               "     ANN LEE",
                               "",
                               "     ,",
                               "",
                               "",
                               "     --------------------",
                               " 2 ) TWO",
                               "     ANN LEE",
                               "",
                               "     ,",
                               "",
                               "",
                               "     --------------------",
                               "",
                               "FINISHED DISPLAYING",
                               "",
                               "PRESS ANY KEY TO CONTINUE...",
                           }));
    EXPECT_EQ(cell(8, 2).fg, 13);
    EXPECT_EQ(cell(8, 2).bg, 0);  // background 8 shows as 0
    // One pause of 0.7 s for each block. The tolerance is there because a pause runs slightly over
    // its time.
    EXPECT_NEAR(clock().totalSlept(), 2 * 0.7, 0.01);
}

TEST_F(EntryDisplayTest, SpaceThenSStopsAfterTheFirstBlock) {
    for (const char* company : {"ONE", "TWO", "THREE"}) addNamed(company);
    // The space brings up the hold after block one, the s alone answers it, and Enter is left for
    // the closing wait.
    keys(" s<Enter>");
    listEntries(console(), book());
    // The closing part's first line break only ends the prompt's row here, so no blank row stands
    // before FINISHED DISPLAYING.
    EXPECT_EQ(rows(1, 11), (std::vector<std::string>{
                               " 1 ) ONE",
                               "     ANN LEE",
                               "",
                               "     ,",
                               "",
                               "",
                               "     --------------------",
                               kHold.substr(0, kHold.size() - 1),
                               "FINISHED DISPLAYING",
                               "",
                               "PRESS ANY KEY TO CONTINUE...",
                           }));
    EXPECT_NEAR(clock().totalSlept(), 0.7, 0.01);  // the pause follows the stop too
    EXPECT_EQ(terminal().keysLeft(), 0u);
}

TEST_F(EntryDisplayTest, TypedAheadKeysAreTakenOneBlockAtATime) {
    for (const char* company : {"ONE", "TWO", "THREE"}) addNamed(company);
    // The x is used up after block one without a hold, the space holds after block two, the
    // capital S stops there and q ends the closing wait.
    keys("x Sq");
    listEntries(console(), book());
    EXPECT_EQ(row(8), " 2 ) TWO");
    EXPECT_EQ(row(14), "     --------------------");
    EXPECT_EQ(row(15), kHold.substr(0, kHold.size() - 1));
    EXPECT_EQ(row(16), "FINISHED DISPLAYING");
    EXPECT_NEAR(clock().totalSlept(), 2 * 0.7, 0.01);
}

TEST_F(EntryDisplayTest, AnyOtherKeyAtTheHoldContinuesOnThePromptLine) {
    for (const char* company : {"ONE", "TWO"}) addNamed(company);
    keys(" <Down>");
    runUntilKeysRunOut([&] { listEntries(console(), book()); });
    // The hold prints no line break when it continues: the prompt fills columns 1 to 40 and the
    // next label begins at column 41.
    EXPECT_EQ(row(8), kHold + " 2 ) TWO");
    EXPECT_EQ(text(8, 41, 4), " 2 )");
    EXPECT_EQ(row(9), "     ANN LEE");
    EXPECT_EQ(row(16), "FINISHED DISPLAYING");
}

TEST_F(EntryDisplayTest, LongListingScrollsUp) {
    for (int i = 1; i <= 5; ++i) addNamed("C" + std::to_string(i));
    runUntilKeysRunOut([&] { listEntries(console(), book()); });
    // 35 block lines and 4 closing lines: the screen scrolled 15 rows.
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(row(24), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(row(7), " 4 ) C4");
    EXPECT_EQ(row(14), " 5 ) C5");
}

// A console of its own whose virtual clock starts at the given time.
struct ClockedConsole {
    explicit ClockedConsole(double start) {
        auto t = std::make_unique<terminal::ScriptedTerminal>();
        auto c = std::make_unique<console::VirtualClock>(start);
        // The pointers are taken before the moves, which leave t and c null. The console then owns
        // both objects, so the pointers are good only while it lives.
        terminal = t.get();
        clock = c.get();
        console.emplace(std::move(t), std::move(c));
    }
    terminal::ScriptedTerminal* terminal = nullptr;
    console::VirtualClock* clock = nullptr;
    std::optional<console::Console> console;
};

TEST(PauseSeconds, AcrossMidnightEndsAfterTheRequestedTime) {
    // The pause starts 0.3 s before midnight and ends about 0.4 s after it, when the seconds have
    // begun again from 0. An end time of 86400.4 would never come up on such a clock.
    ClockedConsole c(86400 - 0.3);
    pauseSeconds(*c.console, 0.7);
    EXPECT_GT(c.clock->totalSlept(), 0.7);
    EXPECT_LT(c.clock->totalSlept(), 0.8);
    EXPECT_LT(c.clock->secondsSinceMidnight(), 1.0);
}

TEST(PauseSeconds, WaitsMoreThanTheTimeAndLeavesKeysQueued) {
    for (const double seconds : {0.7, 3.0}) {
        ClockedConsole c(12 * 3600);
        c.terminal->type("ab");
        pauseSeconds(*c.console, seconds);
        EXPECT_GT(c.clock->totalSlept(), seconds);
        EXPECT_LT(c.clock->totalSlept(), seconds + 0.1);
        // Both keys come back in the order typed, so the pause has neither taken nor swapped them.
        EXPECT_EQ(c.console->pollKey(), "a");
        EXPECT_EQ(c.console->pollKey(), "b");
    }
}

}  // namespace
}  // namespace telidx::screen_kit
