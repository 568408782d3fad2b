// The dialer listing on the scripted terminal: the grid and its headings,
// the pages and their wrap, the marker, the traps, and the checks of dialling
// that come before the serial port is touched.
#include "dialer/dialer_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "dialer/modem_dialling.h"
#include "support/scenario.h"

namespace telidx::dialer {
namespace {

using console::Key;
using screen_kit::Destination;

// The tests script the keys, run the listing and then read the screen cell by cell. A page has
// nine table rows on the even screen rows 6 to 22, so the entry k places after the page's first is
// on row 6 + 2 * k.
class DialerListingTest : public testing::ScenarioTest {
  protected:
    // Entries "FIRSTn LASTn" with the numbers "555-n".
    void addNumberedEntries(int count) {
        // Counting from 1 makes the number in each name equal to the entry's position, provided
        // the book was empty before. The paging checks rely on that.
        for (int n = 1; n <= count; ++n) {
            const std::string id = std::to_string(n);
            addEntry({"", "FIRST" + id, "LAST" + id, "", "", "", "", "", "555-" + id});
        }
    }

    // The listing itself returns on F10, so a script without F10 ends here when its keys are used
    // up, and the screen keeps its last state for the checks.
    void runDialerUntilKeysRunOut() {
        runUntilKeysRunOut([this] { runDialer(state()); });
    }

    // The name column of a table row (columns 7 to 44), trailing blanks dropped.
    std::string nameOnRow(int tableRow) const { return trimmed(text(tableRow, 7, 38)); }
    std::string phoneOnRow(int tableRow) const { return trimmed(text(tableRow, 46, 33)); }

    static std::string trimmed(std::string s) {
        // For a string of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // everything is erased. Leading blanks stay, which is why the expected names begin with
        // one.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }

    static std::string repeat(const std::string& keyName, int times) {
        std::string script;
        for (int i = 0; i < times; ++i) script += keyName;
        return script;
    }
};

TEST_F(DialerListingTest, EmptyBookShowsTheGridTheHeadingsAndTheMarkerOnly) {
    runDialerUntilKeysRunOut();

    // Frame corners, junctions and separators, all yellow on black.
    const struct {
        // The samples cover the frame in columns 2 and 79, the separators in columns 6 and 45, and
        // the crossings of these with the horizontal lines.
        int row, column;
        std::uint8_t glyph;
    } lines[] = {
        {1, 2, 218},  {1, 79, 191},  {23, 2, 192}, {23, 79, 217}, {2, 2, 179}, {2, 79, 179},
        {3, 2, 195},  {3, 79, 180},  {21, 2, 195}, {21, 79, 180}, {3, 6, 194}, {3, 45, 194},
        {5, 6, 197},  {21, 45, 197}, {23, 6, 193}, {23, 45, 193}, {4, 6, 179}, {4, 45, 179},
        {22, 6, 179}, {22, 45, 179}, {3, 3, 196},  {3, 78, 196},  {5, 3, 196}, {19, 78, 196},
        {1, 3, 196},  {23, 44, 196}, {6, 2, 179},  {22, 79, 179},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(::testing::Message() << "row " << line.row << " column " << line.column);
        EXPECT_EQ(cell(line.row, line.column).glyph, line.glyph);
        EXPECT_EQ(cell(line.row, line.column).fg, 14);
        EXPECT_EQ(cell(line.row, line.column).bg, 0);
    }

    EXPECT_EQ(text(2, 3, 76),
              " press enter for more        PHONE BOOK LISTINGS    press F1 to dial number ");
    EXPECT_EQ(text(4, 3, 3), "   ");
    // The heading fills the 38 columns exactly: 5 characters, 12 blanks and 21 characters. The
    // second part therefore starts at 7 + 17 = 24, where the colours below change.
    EXPECT_EQ(text(4, 7, 38), " NAME" + std::string(12, ' ') + " F10 to exit to main ");
    EXPECT_EQ(text(4, 46, 33), " PHONE NUMBER                    ");
    const struct {
        // The samples sit on both sides of each colour change, such as columns 31 and 32, so a
        // heading part that is one column too long or too short is caught.
        int row, column, fg, bg;
    } headingColours[] = {
        {2, 3, 10, 4},  {2, 31, 10, 4}, {2, 32, 11, 5}, {2, 50, 11, 5}, {2, 51, 10, 4},
        {2, 78, 10, 4}, {4, 3, 9, 1},   {4, 7, 9, 1},   {4, 23, 9, 1},  {4, 24, 10, 4},
        {4, 44, 10, 4}, {4, 46, 9, 1},  {4, 78, 9, 1},
    };
    for (const auto& heading : headingColours) {
        SCOPED_TRACE(::testing::Message() << "row " << heading.row << " column " << heading.column);
        EXPECT_EQ(cell(heading.row, heading.column).fg, heading.fg);
        EXPECT_EQ(cell(heading.row, heading.column).bg, heading.bg);
    }

    EXPECT_EQ(cell(6, 4).glyph, 15);
    EXPECT_EQ(cell(6, 4).fg, 6);
    for (int tableRow = 6; tableRow <= 22; tableRow += 2) {
        EXPECT_EQ(nameOnRow(tableRow), "") << "row " << tableRow;
        EXPECT_EQ(phoneOnRow(tableRow), "") << "row " << tableRow;
    }
    // This is the colour the next write would use, not that of a cell already drawn.
    EXPECT_EQ(screen().foreground(), 6);
    EXPECT_EQ(screen().background(), 0);
}

TEST_F(DialerListingTest, EntriesShowTheirNameAndNumberInRed) {
    addNumberedEntries(3);
    runDialerUntilKeysRunOut();

    EXPECT_EQ(text(6, 8, 12), "FIRST1 LAST1");
    EXPECT_EQ(text(6, 47, 5), "555-1");
    // The third entry is on row 6 + 2 * 2 = 10. Both columns open with a blank, so the text starts
    // in columns 8 and 47.
    EXPECT_EQ(nameOnRow(10), " FIRST3 LAST3");
    EXPECT_EQ(phoneOnRow(10), " 555-3");
    EXPECT_EQ(cell(6, 8).fg, 4);
    EXPECT_EQ(cell(6, 47).fg, 4);
    EXPECT_EQ(nameOnRow(12), "");
}

// Each case: the book's size and the first entries of the pages that Enter
// walks through, ending with the first page again.
struct PagingCase {
    const char* name;
    int entries;
    // The index is the number of times Enter was pressed. With {1, 10, 1}, one Enter shows the
    // page from entry 10 and two show the first page again.
    std::vector<int> pageStarts;
    friend void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }
};

// The parameter comes through WithParamInterface because the base fixture is already a gtest Test;
// TestWithParam would bring in that base class a second time.
class DialerPagingTest : public DialerListingTest,
                         public ::testing::WithParamInterface<PagingCase> {};

TEST_P(DialerPagingTest, EnterWalksThePagesAndWrapsToTheFirst) {
    const PagingCase& paging = GetParam();
    addNumberedEntries(paging.entries);
    for (std::size_t enters = 0; enters < paging.pageStarts.size(); ++enters) {
        const int first = paging.pageStarts[enters];
        SCOPED_TRACE(::testing::Message() << enters << " times Enter, page from " << first);
        // Each run opens a new listing on its first page, so the script presses Enter from the
        // start again instead of adding one to the last run.
        keys(repeat("<Enter>", static_cast<int>(enters)));
        runDialerUntilKeysRunOut();

        for (int k = 0; k < 9; ++k) {
            const int position = first + k;
            const int tableRow = 6 + 2 * k;
            // Rows past the last entry must be blank. With ten entries the second page has entry
            // 10 on row 6, and names left over from the first page on rows 8 to 22 would fail
            // here.
            if (position <= paging.entries) {
                const std::string id = std::to_string(position);
                EXPECT_EQ(nameOnRow(tableRow), " FIRST" + id + " LAST" + id);
                EXPECT_EQ(phoneOnRow(tableRow), " 555-" + id);
            } else {
                EXPECT_EQ(nameOnRow(tableRow), "") << "row " << tableRow;
                EXPECT_EQ(phoneOnRow(tableRow), "") << "row " << tableRow;
            }
        }
        EXPECT_EQ(cell(6, 4).glyph, 15);
    }
}

std::vector<int> hundredEntryPages() {
    std::vector<int> starts;
    // The starts run 1, 10, 19 and so on to 1 + 11 * 9 = 100, so the twelfth page holds a single
    // entry. The 1 added after the loop is the wrap.
    for (int first = 1; first <= 100; first += 9) starts.push_back(first);
    starts.push_back(1);
    return starts;
}

// Nine entries fill one page exactly and must wrap at once, without a blank second page; ten are
// the fewest that need another page.
INSTANTIATE_TEST_SUITE_P(Books, DialerPagingTest,
                         ::testing::Values(PagingCase{"Empty", 0, {1, 1}},
                                           PagingCase{"NineEntries", 9, {1, 1}},
                                           PagingCase{"TenEntries", 10, {1, 10, 1}},
                                           PagingCase{"HundredEntries", 100, hundredEntryPages()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialerListingTest, EnterWithAnyLockStateTurnsThePage) {
    addNumberedEntries(10);
    // Caps Lock and Num Lock change the shift state that comes with a key, and Enter has to turn
    // the page in each of the four combinations.
    for (const char* enter : {"<Enter>", "<Caps+Enter>", "<Num+Enter>", "<Caps+Num+Enter>"}) {
        SCOPED_TRACE(enter);
        keys(enter);
        runDialerUntilKeysRunOut();
        EXPECT_EQ(nameOnRow(6), " FIRST10 LAST10");
        EXPECT_EQ(nameOnRow(8), "");
    }
}

TEST_F(DialerListingTest, EntriesBehindTheCountAreNeverShown) {
    addNumberedEntries(12);
    // The count is set below the twelve entries added, so the second page must end after entry 10
    // and leave rows 8 and 10 blank.
    book().setEntryCount(10);
    keys("<Enter>");
    runDialerUntilKeysRunOut();

    EXPECT_EQ(nameOnRow(6), " FIRST10 LAST10");
    EXPECT_EQ(nameOnRow(8), "");
    EXPECT_EQ(phoneOnRow(8), "");
}

TEST_F(DialerListingTest, MarkerStopsAtTheFirstAndLastTableRows) {
    keys("<Up>");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(cell(6, 4).glyph, 15);

    // Rows without an entry are reached too; the marker does not wrap.
    keys(repeat("<Down>", 8));
    // Eight steps of two rows lead from row 6 to row 22, the last table row.
    runDialerUntilKeysRunOut();
    EXPECT_EQ(cell(22, 4).glyph, 15);
    EXPECT_EQ(cell(22, 4).fg, 6);
    for (int tableRow = 6; tableRow < 22; tableRow += 2) {
        // A row the marker has left holds glyph 0 and not a blank.
        EXPECT_EQ(cell(tableRow, 4).glyph, 0) << "row " << tableRow;
    }

    // The ninth Down has to be dropped, not remembered. If the position went on past row 22, the
    // Up would only bring it back to 22 and not to 20.
    keys(repeat("<Down>", 9) + "<Up>");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(cell(20, 4).glyph, 15);
    EXPECT_EQ(cell(22, 4).glyph, 0);
}

TEST_F(DialerListingTest, KeysWithoutATrapChangeNothing) {
    addNumberedEntries(4);
    runDialerUntilKeysRunOut();
    // A copy is needed, as the next run draws on the same screen.
    const console::Screen untouched = screen();

    keys("<Left><Right>xr <F2><PgDn><Esc>");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(screen(), untouched);
    // An empty queue shows that the listing read these keys and dropped them, and did not stop at
    // one of them.
    EXPECT_EQ(terminal().keysLeft(), 0u);
}

TEST_F(DialerListingTest, FunctionKeyMacroTextIsDroppedLikeTypedKeys) {
    addNumberedEntries(4);
    // F2 now stands for five typed letters, none of which may reach the screen or move the marker.
    console().setKeyMacro(2, "hello");
    runDialerUntilKeysRunOut();
    const console::Screen untouched = screen();

    keys("<F2>");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(screen(), untouched);
}

TEST_F(DialerListingTest, F10ReturnsToTheMainMenuWithTheTrapsDisarmed) {
    addNumberedEntries(10);
    // The keys after F10 belong to whoever reads next. The listing must leave all three in the
    // queue, and they must then arrive as plain keys in the same order.
    keys("<Down><Enter><F10><Up><Enter><F1>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);

    // The listing's trap keys reach ordinary reads again.
    EXPECT_EQ(console().waitKey(), Key::extended(console::scan::kUp));
    EXPECT_EQ(console().waitKey().scanCode, console::scan::kEnter);
    EXPECT_EQ(console().waitKey(), Key::function(1));
}

TEST_F(DialerListingTest, NamesAndNumbersAreWrittenInFull) {
    const std::string first = "ABCDEFGHIJKLMNOPQRST";
    const std::string last = "UVWXYZABCDEFGHIJKLM";
    const std::string number = "0123456789012345678901234567890123456789";
    addEntry({"", first, last, "", "", "", "", "", number});
    runDialerUntilKeysRunOut();

    // The 40-character name runs over the separator in column 45; the number,
    // written after it, overwrites from column 47 and wraps onto the next row.
    const std::string name = first + " " + last;
    // The name is 20 + 1 + 19 = 40 characters and covers columns 8 to 47. The number takes column
    // 47 back, so 39 characters of the name remain. Columns 47 to 80 hold 34 digits, and the other
    // 6 go to row 7.
    EXPECT_EQ(text(6, 8, 39), name.substr(0, 39));
    EXPECT_EQ(text(6, 47, 34), number.substr(0, 34));
    EXPECT_EQ(text(7, 1, 6), number.substr(34));
    EXPECT_EQ(cell(7, 1).fg, 4);
}

TEST_F(DialerListingTest, AHugeFieldOnTheLastRowNeverScrollsTheScreen) {
    // Eight entries come first so that the huge one is the ninth, on row 22. From column 47 its
    // number fills 34 cells there and 80 on each of rows 23 to 25. The remaining digits must not
    // push the top row off the screen.
    addNumberedEntries(8);
    addEntry({"", "X", std::string(400, 'Y'), "", "", "", "", "", std::string(400, '9')});
    runDialerUntilKeysRunOut();

    EXPECT_EQ(cell(1, 2).glyph, 218);
    EXPECT_EQ(text(2, 32, 19), "PHONE BOOK LISTINGS");
    EXPECT_EQ(text(22, 47, 34), std::string(34, '9'));
    EXPECT_EQ(text(25, 1, 80), std::string(80, '9'));
}

TEST_F(DialerListingTest, AnEntryWithoutNamesShowsOneRedBlank) {
    addEntry({"ACME", "", "", "", "", "", "", "", "555-0100"});
    runDialerUntilKeysRunOut();

    // The name is written as first name, blank, last name, so two empty names leave just the blank
    // in column 8. Column 9 keeps the grid's colour, and the company is not shown in their place.
    EXPECT_EQ(cell(6, 8).glyph, ' ');
    EXPECT_EQ(cell(6, 8).fg, 4);
    EXPECT_EQ(cell(6, 9).fg, 14);
    EXPECT_EQ(text(6, 47, 8), "555-0100");
}

// --- Dialling checks that come before the port -----------------------------

TEST_F(DialerListingTest, NoModemIsToldFirstEvenOnAnEmptyRow) {
    state().modem = {"NOMODEM", "NOMODEM", "NOMODEM"};
    // The book is empty, so neither row has a number. Seeing this message and not the one about a
    // missing number proves that the modem is checked first.
    for (const char* moves : {"", "<Down><Down>"}) {
        SCOPED_TRACE(moves);
        keys(std::string(moves) + "<F1>");
        runDialerUntilKeysRunOut();
        EXPECT_EQ(row(1), "YOU HAVE NO MODEM....");
        EXPECT_EQ(row(2), "PRESS ANY KEY TO CONTINUE...");
        EXPECT_EQ(cell(1, 1).fg, 7);
        EXPECT_EQ(cell(1, 1).bg, 0);
        EXPECT_EQ(row(3), "");
    }
}

TEST_F(DialerListingTest, AfterAMessageTheSamePageComesBackWithTheMarkerOnTop) {
    state().modem = {"NOMODEM", "NOMODEM", "NOMODEM"};
    addNumberedEntries(12);
    // The marker is on row 10 of the second page when F1 is pressed, and x answers the message's
    // wait for a key.
    keys("<Enter><Down><Down><F1>x");
    runDialerUntilKeysRunOut();

    EXPECT_EQ(nameOnRow(6), " FIRST10 LAST10");
    EXPECT_EQ(cell(6, 4).glyph, 15);
    // A blank, not the glyph 0 of a row the marker moved away from, shows that the page was drawn
    // afresh.
    EXPECT_EQ(cell(10, 4).glyph, ' ');
    EXPECT_EQ(screen().foreground(), 6);
}

TEST_F(DialerListingTest, ARowWithoutAnEntryHasNoNumberAndLeavesThePortAlone) {
    // A port that cannot be opened: touching it would show its own message.
    state().modem = {"/dev/telidx-no-such-port:9600,N,8,1", "ATDT", "ATZ"};
    addNumberedEntries(10);
    for (const std::string& keysToRow :
         {std::string("<Enter><Down>"), "<Enter>" + repeat("<Down>", 8)}) {
        SCOPED_TRACE(keysToRow);
        keys(keysToRow + "<F1>");
        runDialerUntilKeysRunOut();
        EXPECT_EQ(row(1), "THERE IS NO NUMBER TO DIAL FOR THIS LISTING...");
        EXPECT_EQ(row(2), "PRESS ANY KEY TO CONTINUE...");
        EXPECT_EQ(cell(1, 1).fg, 6);
    }
    EXPECT_FALSE(state().modemInitialised);
}

TEST_F(DialerListingTest, EmptyBookWithAModemHasNoNumberToDial) {
    state().modem = {"/dev/telidx-no-such-port:9600,N,8,1", "ATDT", "ATZ"};
    keys("<F1>");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(row(1), "THERE IS NO NUMBER TO DIAL FOR THIS LISTING...");
}

TEST_F(DialerListingTest, APortThatCannotBeOpenedIsNamedWithItsReason) {
    state().modem = {"/dev/telidx-no-such-port:9600,N,8,1", "ATDT", "ATZ"};
    addNumberedEntries(2);
    const phonebook::PhoneBook before = book();
    keys("<F1>");
    runDialerUntilKeysRunOut();

    // The message names the port by the part of the setting before the colon, without the line
    // parameters, followed by the system's reason in capitals.
    EXPECT_EQ(row(1),
              "CANNOT USE THE MODEM PORT /dev/telidx-no-such-port: NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(row(2), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_FALSE(state().modemInitialised);

    keys("<F1>x");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(text(2, 32, 19), "PHONE BOOK LISTINGS");

    // After a failed attempt F10 must still lead to the main menu, and the attempts must have left
    // the book as it was.
    keys("<F1>x<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);
    EXPECT_EQ(book().entryCount(), before.entryCount());
    EXPECT_EQ(book().entry(1), before.entry(1));
}

}  // namespace
}  // namespace telidx::dialer
