// Viewing: the listing, one entry by its number as typed, and the numbers
// that name no entry.
#include "editing/view_phone_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace telidx::editing {
namespace {

using screen_kit::Destination;
using testing::ScenarioTest;

// Runs viewPhoneBook on scripted keystrokes and checks where it returns to and what it leaves on
// the screen. The book comes from fillBook, keys() queues the typed number, and row, cell and text
// then read the result. Where keysLeft() must be 0, the dialogue has to have taken the closing key
// press as well as the number.
constexpr std::string_view kPrompt =
    "PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: ";

class ViewPhoneBookTest : public ScenarioTest {
  protected:
    // Numbers the fields so that the screen shows which entry was chosen: entry 3 is C3, F3, L3.
    void fillBook(int n) {
        for (int i = 1; i <= n; ++i) {
            const std::string tag = std::to_string(i);
            addEntry({"C" + tag, "F" + tag, "L" + tag});
        }
    }
};

TEST_F(ViewPhoneBookTest, OneEntryLabelledAsTyped) {
    fillBook(5);
    struct Case {
        std::string typed;
        std::string label;
        int shown;
    };
    // A fraction goes to the nearest entry and a half to the even one: 2.5 shows entry 2, 3.5
    // shows entry 4. The label keeps the number typed, except that 0.51 loses its leading zero.
    for (const Case& c : {Case{"3", " 3 ", 3}, Case{"2.5", " 2.5 ", 2}, Case{"3.5", " 3.5 ", 4},
                          Case{"4.6", " 4.6 ", 5}, Case{"5", " 5 ", 5}, Case{"0.51", " .51 ", 1}}) {
        keys(c.typed + "<Enter>k");
        EXPECT_EQ(viewPhoneBook(state()), Destination::MainMenu) << c.typed;
        EXPECT_EQ(terminal().keysLeft(), 0u);
        const std::string tag = std::to_string(c.shown);
        EXPECT_EQ(row(3), "TO STOP SCROLLING HIT SPACE BAR");
        EXPECT_EQ(row(4), std::string(kPrompt) + c.typed);
        EXPECT_EQ(row(5), c.label + ") C" + tag) << c.typed;
        EXPECT_EQ(row(6), "     F" + tag + " L" + tag);
        EXPECT_EQ(row(11), "     --------------------");
        EXPECT_EQ(row(12), "");
        EXPECT_EQ(row(13), "");
        // The fixed text is 16 characters; reading by width keeps the label's closing blank in the
        // comparison.
        EXPECT_EQ(text(14, 1, 16 + static_cast<int>(c.label.size())), "THIS IS RECORD #" + c.label);
        EXPECT_EQ(row(15), "PRESS ANY KEY TO CONTINUE...");
        EXPECT_EQ(cell(5, 2).fg, 12);  // the single block keeps the screen's light red
    }
}

TEST_F(ViewPhoneBookTest, NumbersThatNameNoEntry) {
    fillBook(5);
    // 5.4 would round to entry 5 but is refused for exceeding the count, while 4.6 is accepted
    // above. 0.3, -0.4 and 1e-30 round to 0, yet must not start the listing as a typed 0 does.
    // 1e30 lies far outside the range of an int.
    for (const std::string typed : {"5.4", "6", "-1", "0.3", "-0.4", "1e30", "-1e30", "1e-30"}) {
        keys(typed + "<Enter>k");
        EXPECT_EQ(viewPhoneBook(state()), Destination::MainMenu) << typed;
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_EQ(row(5), "THERE IS NO ENTRY FOR THAT NUMBER!!") << typed;
        EXPECT_EQ(row(6), "PRESS ANY KEY TO CONTINUE...");
        EXPECT_EQ(row(7), "");
    }
}

TEST_F(ViewPhoneBookTest, EnterAloneOrZeroListsTheBook) {
    fillBook(2);
    for (const std::string typed : {"", "0"}) {
        // No key follows Enter, so the run stops with the finished listing still on the screen.
        keys(typed + "<Enter>");
        runUntilKeysRunOut([&] { viewPhoneBook(state()); });
        EXPECT_EQ(row(5), " 1 ) C1") << typed;
        // Each entry takes seven rows, so the second starts on row 12.
        EXPECT_EQ(row(12), " 2 ) C2");
        EXPECT_EQ(cell(5, 2).fg, 13);
        EXPECT_EQ(row(20), "FINISHED DISPLAYING");
    }
}

TEST_F(ViewPhoneBookTest, EmptyBookListsOnlyTheClosingLines) {
    keys("<Enter>k");
    EXPECT_EQ(viewPhoneBook(state()), Destination::MainMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(row(5), "");
    EXPECT_EQ(row(6), "FINISHED DISPLAYING");
    EXPECT_EQ(row(8), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(cell(3, 1).fg, 12);
}

TEST_F(ViewPhoneBookTest, TextIsAskedAgain) {
    fillBook(1);
    // The refused answer costs two rows, one for the message and one for the repeated prompt, so
    // the entry starts on row 7 instead of 5.
    keys("one<Enter>1<Enter>k");
    viewPhoneBook(state());
    EXPECT_EQ(row(5), "Redo from start");
    EXPECT_EQ(row(6), std::string(kPrompt) + "1");
    EXPECT_EQ(row(7), " 1 ) C1");
}

}  // namespace
}  // namespace telidx::editing
