// The macro screen: what it shows, its commands, and defined texts typing
// themselves into later inputs.
#include "macros/macro_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scenario.h"

namespace telidx::macros {
namespace {

using console::PromptForm;
using screen_kit::Destination;

// Runs the macro screen on scripted keys and checks its frame, the answers it accepts and the
// texts the keys then hold. One call of showMacroScreen draws the screen, handles one answer and
// returns the next destination, so a test must call command again to see a new definition in the
// list. The script also has to hold the keys for whatever the answer opens, since leftover keys
// fail the test. Some tests go on to press a function key at a later input, to show that the
// definition types itself there.
class MacroScreenTest : public testing::ScenarioTest {
  protected:
    Destination command(std::string_view script) {
        keys(script);
        const Destination next = showMacroScreen(state());
        EXPECT_EQ(terminal().keysLeft(), 0u);
        return next;
    }
};

TEST_F(MacroScreenTest, ShowsTheTenTextsInTheFrame) {
    defineMacro(console(), 1, "ATDT");
    defineMacro(console(), 10, "last");
    EXPECT_EQ(command("<Enter>"), Destination::EditMenu);
    EXPECT_EQ(cell(1, 1).glyph, 218);
    EXPECT_EQ(cell(1, 1).fg, 2);
    EXPECT_EQ(cell(24, 80).glyph, 217);
    // Key k stands on row k + 2, so key 10 is on row 12.
    EXPECT_EQ(text(3, 5, 12), "1) F1 = ATDT");
    EXPECT_EQ(text(4, 5, 8), "2) F2 = ");
    EXPECT_EQ(text(4, 13, 4), "    ");
    EXPECT_EQ(text(12, 5, 14), "10) F10 = last");
    EXPECT_EQ(cell(3, 5).fg, 10);
    EXPECT_EQ(cell(3, 5).bg, 0);
    EXPECT_EQ(text(14, 3, 49), "ENTER 'S' TO SAVE MACROS OR 'L' TO LOAD THEM ALSO");
    EXPECT_EQ(text(15, 3, 67),
              "ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: ");
}

TEST_F(MacroScreenTest, DefinitionKeepsFifteenCharactersAndTheKeyTypesThem) {
    // Twenty letters are typed and the first fifteen, A to O, are kept.
    EXPECT_EQ(command("3<Enter>ABCDEFGHIJKLMNOPQRST<Enter>"), Destination::MacroScreen);
    EXPECT_EQ(text(17, 3, 62), "ENTER NEW DEFINITION FOR THIS KEY, MAXIMUM OF 15 CHARACTERS...");
    EXPECT_EQ(console().keyMacros()[2], "ABCDEFGHIJKLMNO");

    command("<Enter>");
    // The row must fill all 80 columns: a border, 3 blanks, 23 characters of entry, 52 blanks and
    // a border.
    EXPECT_EQ(row(5), std::string(1, static_cast<char>(179)) + "   3) F3 = ABCDEFGHIJKLMNO" +
                          std::string(52, ' ') + std::string(1, static_cast<char>(179)));

    keys("x<F3>y<Enter>");
    EXPECT_EQ(console().inputText("NAME: ", PromptForm::Plain), "xABCDEFGHIJKLMNOy");
}

TEST_F(MacroScreenTest, EnterAloneAtTheDefinitionEmptiesTheKey) {
    defineMacro(console(), 4, "old");
    // The second Enter is the empty definition; it clears the old text rather than keeping it.
    command("4<Enter><Enter>");
    EXPECT_EQ(console().keyMacros()[3], "");
    keys("<F4><Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "");
}

TEST_F(MacroScreenTest, KeyNumberIsTheLeadingNumberRounded) {
    struct Case {
        const char* answer;
        int key;
    };
    // Halves go to the even number: 2.5 means key 2 and 3.5 key 4. The limit applies after
    // rounding, so 10.5 still means key 10. Text after the number is ignored, as in "5x".
    const Case cases[] = {{"1", 1},   {"10", 10}, {" 7", 7},   {"5x", 5},
                          {"2.5", 2}, {"3.5", 4}, {"9.6", 10}, {"10.5", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Clears the previous case's text, which would otherwise look like a second key being set.
        for (int k = 1; k <= 10; ++k) console().setKeyMacro(k, "");
        EXPECT_EQ(command(std::string(c.answer) + "<Enter>text<Enter>"), Destination::MacroScreen);
        for (int k = 1; k <= 10; ++k) {
            EXPECT_EQ(console().keyMacros()[k - 1], k == c.key ? "text" : "") << k;
        }
    }
}

TEST_F(MacroScreenTest, AnswersThatNameNoKeyChangeNothing) {
    // 0.4 rounds to 0 and 11.5 to 12, both outside 1 to 10. A leading plus sign is not accepted,
    // and the letter commands must stand alone, so "SAVE" and "ss" do nothing.
    for (const char* answer : {"0", "11", "-1", "+3", "0.4", "11.5", "SAVE", "load", "abc", "ss"}) {
        SCOPED_TRACE(answer);
        defineMacro(console(), 1, "kept");
        EXPECT_EQ(command(std::string(answer) + "<Enter>"), Destination::MacroScreen);
        // The prompt for a definition would stand on row 17, so a row with only its borders shows
        // that none was asked for.
        EXPECT_EQ(row(17), std::string(1, static_cast<char>(179)) + std::string(78, ' ') +
                               std::string(1, static_cast<char>(179)));
        EXPECT_EQ(console().keyMacros()[0], "kept");
    }
}

TEST_F(MacroScreenTest, SAndLOpenTheSaveAndLoadScreens) {
    for (const char* answer : {"s", "S"}) {
        EXPECT_EQ(command(std::string(answer) + "<Enter><Enter>"), Destination::MacroScreen);
        EXPECT_EQ(row(3), "PRESS ENTER ALONE TO RETURN TO MACRO MENU");
    }
    for (const char* answer : {"l", "L"}) {
        // Unlike the save, the load answers an empty name with a message, so one more key is
        // needed to leave it.
        EXPECT_EQ(command(std::string(answer) + "<Enter><Enter> "), Destination::MacroScreen);
        EXPECT_EQ(row(23), "ENTER FILE NAME TO LOAD WITH EXTENSION:");
    }
}

}  // namespace
}  // namespace telidx::macros
