// Keys, macros, traps and line input through the console on a scripted
// terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/scenario.h"

namespace telidx::console {
namespace {

class ConsoleTest : public telidx::testing::ScenarioTest {};

TEST_F(ConsoleTest, PromptFormsAndEchoEndWithALineEnd) {
    keys("Smith<Enter>");
    console().locate(9, 5);
    EXPECT_EQ(console().inputText("INPUT LAST NAME: ", PromptForm::Plain), "Smith");
    EXPECT_EQ(text(9, 5, 23), "INPUT LAST NAME: Smith ");
    EXPECT_EQ(console().cursorRow(), 10);
    EXPECT_EQ(console().cursorColumn(), 1);

    keys("no<Enter>");
    EXPECT_EQ(console().inputText("DO YOU REALLY WANT TO QUIT", PromptForm::Question), "no");
    EXPECT_EQ(text(10, 1, 30), "DO YOU REALLY WANT TO QUIT? no");
}

TEST_F(ConsoleTest, EditingKeys) {
    // Backspace, Home and insert, End, Left and Del, Esc clearing a line.
    keys("abd<BS>c<Home>X<End>!<Left><Del><Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "Xabc");
    keys("junk<Esc>clean<Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "clean");
    keys("abc<Home><Ins>XY<Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "XYc");
    keys("a<Up><Down><F5>b<Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "ab");
}

TEST_F(ConsoleTest, DeletedCharactersDisappearFromTheScreen) {
    keys("abcdef<BS><BS><BS><Enter>");
    console().locate(3, 1);
    EXPECT_EQ(console().inputText("> ", PromptForm::Plain), "abc");
    EXPECT_EQ(text(3, 1, 8), "> abc   ");
}

TEST_F(ConsoleTest, LinesStopAt255Characters) {
    keys(std::string(300, 'x') + "<Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), std::string(255, 'x'));
}

// A character the line has no room for rings the bell and goes nowhere; a
// character typed as several keys (a transliteration) goes in whole or not
// at all, in insert and overwrite mode alike.
TEST_F(ConsoleTest, WhatDoesNotFitTheLineIsRefusedWithTheBell) {
    const auto typed = [](std::string_view bytes) {
        std::vector<Key> keys;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            Key key = Key::plain(static_cast<std::uint8_t>(bytes[i]));
            key.following = static_cast<std::uint8_t>(bytes.size() - 1 - i);
            keys.push_back(key);
        }
        return keys;
    };
    struct Case {
        const char* name;
        std::string before;          // script typed first
        std::vector<Key> character;  // then these keys
        std::string after;           // then this script, ending the line
        std::string line;
        int bells;
    };
    const std::string full(255, 'x');
    const std::vector<Case> cases{
        {"a full line", full, typed("y"), "<Enter>", full, 1},
        {"a character past the end", std::string(254, 'x'), typed("y"), "z<Enter>",
         std::string(254, 'x') + "y", 1},
        {"three keys with room for two", std::string(253, 'x'), typed("EUR"), "<Enter>",
         std::string(253, 'x'), 1},
        {"then the next key goes in", std::string(253, 'x'), typed("EUR"), "z<Enter>",
         std::string(253, 'x') + "z", 1},
        {"three keys with room for three", std::string(252, 'x'), typed("EUR"), "<Enter>",
         std::string(252, 'x') + "EUR", 0},
        {"overwriting within the line", full + "<Ins><Left><Left><Left>", typed("EUR"), "<Enter>",
         std::string(252, 'x') + "EUR", 0},
        {"overwriting past the end", std::string(254, 'x') + "<Ins><Left>", typed("EUR"), "<Enter>",
         std::string(254, 'x'), 1},
    };
    for (const Case& c : cases) {
        keys(c.before);
        for (const Key& key : c.character) terminal().type(key);
        keys(c.after);
        const int bellsBefore = terminal().bellCount();
        EXPECT_EQ(console().inputText("", PromptForm::Plain), c.line) << c.name;
        EXPECT_EQ(terminal().bellCount() - bellsBefore, c.bells) << c.name;
    }
}

// A character that replaces the one typed before it (a letter's combining
// mark that came in a later read) takes that one's place in a line, in
// insert and overwrite mode, when it is the last thing typed there and the
// cursor is still behind it; else it is refused with the bell. A read of one
// key passes it by: its letter was the key.
TEST_F(ConsoleTest, ACharacterThatReplacesTheOneBeforeItTakesItsPlaceInALine) {
    // The keys of a character typed as several, the first maybe replacing.
    const auto typed = [](std::string_view bytes, bool replacesLast) {
        std::vector<Key> keys;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            Key key = Key::plain(static_cast<std::uint8_t>(bytes[i]));
            key.following = static_cast<std::uint8_t>(bytes.size() - 1 - i);
            key.replacesLast = replacesLast && i == 0;
            keys.push_back(key);
        }
        return keys;
    };
    struct Case {
        const char* name;
        std::string before;  // script typed first
        std::vector<Key> typedBefore;
        std::vector<Key> replacement;
        std::string after;  // then this script, ending the line
        std::string line;
        int bells;
    };
    const std::string almostFull(254, 'x');
    const std::vector<Case> cases{
        {"inserted", "Mu<Replace+\x81>", {}, {}, "ller<Enter>", "M\x81ller", 0},
        {"overwriting",
         "abc<Home><Ins>u",
         {},
         typed("\x81", true),
         "<Enter>",
         "\x81"
         "bc",
         0},
        {"overwriting past the end", "ab<Ins>u", {}, typed("\x81", true), "<Enter>", "ab\x81", 0},
        {"several keys for several", "a", typed("u-", false), typed("u-:", true), "<Enter>",
         "au-:", 0},
        {"several keys overwriting", "abcd<Home><Ins>", typed("u-", false), typed("u-:", true),
         "<Enter>", "u-:d", 0},
        {"fewer keys overwriting", "abcd<Home><Ins>", typed("u-", false), typed("\x81", true),
         "<Enter>",
         "\x81"
         "bcd",
         0},
        {"several keys that do not fit", almostFull, typed("u", false), typed("u-", true),
         "<Enter>", almostFull + "u", 1},
        {"after the cursor moved", "u<Left><Right>", {}, typed("\x81", true), "<Enter>", "u", 1},
        {"after a deletion", "uv<BS>", {}, typed("\x81", true), "<Enter>", "u", 1},
        {"with nothing typed", "", {}, typed("\x81", true), "x<Enter>", "x", 1},
    };
    for (const Case& c : cases) {
        keys(c.before);
        for (const Key& key : c.typedBefore) terminal().type(key);
        for (const Key& key : c.replacement) terminal().type(key);
        keys(c.after);
        const int bellsBefore = terminal().bellCount();
        EXPECT_EQ(console().inputText("", PromptForm::Plain), c.line) << c.name;
        EXPECT_EQ(terminal().bellCount() - bellsBefore, c.bells) << c.name;
    }

    for (const Key& key : typed("\x81", true)) terminal().type(key);
    keys("y");
    EXPECT_EQ(console().waitKey(), Key::plain('y'));
    for (const Key& key : typed("\x81", true)) terminal().type(key);
    EXPECT_EQ(console().pollKey(), "");
}

TEST_F(ConsoleTest, RedoFromStartForMoreThanOneItem) {
    keys("a,b<Enter>\"a,b\"<Enter>");
    console().locate(5, 1);
    EXPECT_EQ(console().inputText("NAME: ", PromptForm::Plain), "a,b");
    EXPECT_EQ(text(5, 1, 9), "NAME: a,b");
    EXPECT_EQ(text(6, 1, 15), "Redo from start");
    EXPECT_EQ(text(7, 1, 13), "NAME: \"a,b\"  ");
}

TEST_F(ConsoleTest, NumbersAreAskedAgainUntilTheyAreNumbers) {
    keys("two<Enter>2.5<Enter>");
    console().locate(1, 1);
    EXPECT_EQ(console().inputNumber("HOW MANY", PromptForm::Question), 2.5);
    EXPECT_EQ(text(2, 1, 15), "Redo from start");
    EXPECT_EQ(text(3, 1, 13), "HOW MANY? 2.5");
    keys("<Enter>");
    EXPECT_EQ(console().inputNumber("", PromptForm::Plain), 0);
}

TEST_F(ConsoleTest, NumbersAreHeldInSinglePrecisionUnlessBeyondIt) {
    keys("5.00000001<Enter>0.1<Enter>1e300<Enter>");
    EXPECT_EQ(console().inputNumber("", PromptForm::Plain), 5.0);
    EXPECT_EQ(console().inputNumber("", PromptForm::Plain), static_cast<double>(0.1f));
    EXPECT_EQ(console().inputNumber("", PromptForm::Plain), 1e300);
}

TEST_F(ConsoleTest, HiddenEntryNeverReachesTheScreen) {
    keys("Secret1<Enter>");
    console().setColor(7, 0);
    console().locate(4, 2);
    EXPECT_EQ(console().inputHidden("", PromptForm::Plain, Colours{0, 0}).view(), "Secret1");
    const Screen& screen = console().screen();
    for (int row = 1; row <= Screen::kRows; ++row) {
        EXPECT_EQ(screen.rowText(row).find_first_not_of(' '), std::string::npos) << row;
    }
    EXPECT_EQ(terminal().lastPresented().rowText(4), std::string(80, ' '));
}

TEST_F(ConsoleTest, LongInputOnTheLastRowScrollsAndStaysWhole) {
    keys(std::string(100, 'y') + "<Enter>");
    console().locate(25, 1);
    EXPECT_EQ(console().inputText("P: ", PromptForm::Plain), std::string(100, 'y'));
    // The text wrapped onto a new row; after the line end the screen has
    // scrolled once more and the text stands on rows 23 and 24.
    EXPECT_EQ(text(23, 1, 6), "P: yyy");
    EXPECT_EQ(text(24, 1, 23), std::string(23, 'y'));
    EXPECT_EQ(text(24, 24, 1), " ");
    EXPECT_EQ(console().cursorRow(), 25);
}

TEST_F(ConsoleTest, APromptFillingItsRowIsEndedOnce) {
    const std::string prompt(78, 'p');
    keys("<Enter>x<Enter><Enter>");
    console().locate(10, 1);
    EXPECT_EQ(console().inputText(prompt, PromptForm::Question), "");
    EXPECT_EQ(console().cursorRow(), 11);
    EXPECT_EQ(console().inputText(prompt, PromptForm::Question), "x");
    EXPECT_EQ(text(12, 1, 2), "x ");
    EXPECT_EQ(console().cursorRow(), 13);

    console().locate(25, 1);
    EXPECT_EQ(console().inputText(prompt, PromptForm::Question), "");
    EXPECT_EQ(console().screen().scrollCount(), 1u);
    EXPECT_EQ(console().cursorRow(), 25);
    EXPECT_EQ(text(24, 79, 2), "? ");
}

TEST_F(ConsoleTest, MacrosTypeTheirFirst15Characters) {
    console().setKeyMacro(3, "01234567890123456789");
    keys("<Lt><F3>><Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "<012345678901234>");
    keys("<F3>");
    EXPECT_EQ(console().pollKey(), "0");
    EXPECT_EQ(console().pollKey(), "1");
}

TEST_F(ConsoleTest, PollKeyGivesNothingOneCharacterOrAnExtendedPair) {
    EXPECT_EQ(console().pollKey(), "");
    keys("a<Down>");
    EXPECT_EQ(console().pollKey(), "a");
    EXPECT_EQ(console().pollKey(), std::string("\0P", 2));
    EXPECT_EQ(console().pollKey(), "");
}

TEST_F(ConsoleTest, TrappedKeysActInTheLoopAndNeverReachTheReads) {
    int downs = 0;
    console().setKeyMacro(2, "zzz");
    console().enableKeyTrap(TrapKey::down(), [&] {
        ++downs;
        return TrapResult::Stay;
    });
    console().enableKeyTrap(TrapKey::user(lockflag::kCapsLock, scan::kEnter),
                            [] { return TrapResult::Leave; });
    // Plain Enter has no trap here: it is read and dropped like the letters
    // and the macro text of F2.
    keys("x<Down><F2><Enter><Down><Caps+Enter>rest");
    console().runTrapLoop();
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(console().pollKey(), "r");
}

TEST_F(ConsoleTest, TrappedFunctionKeysDoNotExpandTheirMacros) {
    console().setKeyMacro(1, "typed");
    bool dialled = false;
    console().enableKeyTrap(TrapKey::function(1), [&] {
        dialled = true;
        return TrapResult::Leave;
    });
    keys("<F1>");
    console().runTrapLoop();
    EXPECT_TRUE(dialled);
    EXPECT_EQ(console().pollKey(), "");
}

TEST_F(ConsoleTest, DisarmingDropsAPendingTrappedKey) {
    int fired = 0;
    const auto fire = [&fired] {
        ++fired;
        return TrapResult::Leave;
    };
    console().enableKeyTrap(TrapKey::up(), fire);
    keys("<Up>");
    EXPECT_EQ(console().pollKey(), "");  // recorded for its trap, its action not yet run
    console().disableKeyTrap(TrapKey::up());
    keys("<Up>");
    EXPECT_EQ(console().pollKey(), std::string("\0H", 2));  // no trap now: a key to read

    // Armed again, the trap fires for a key pressed now, not for the one
    // pressed before it was disarmed.
    console().enableKeyTrap(TrapKey::up(), fire);
    keys("<Up>");
    console().runTrapLoop();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(terminal().keysLeft(), 0u) << "the loop left on the key pressed before the disarm";
}

// Whatever holds keys typed and not yet read, a question that drops the
// type-ahead is answered only by a key pressed once it shows.
TEST_F(ConsoleTest, AQuestionThatDropsTheTypeAheadIsAnsweredByTheNextKeyPressed) {
    struct Case {
        const char* what;
        std::function<void(Console&, terminal::ScriptedTerminal&)> typeAhead;
    };
    const Case cases[] = {
        {"keys in the terminal",
         [](Console&, terminal::ScriptedTerminal& t) { t.typeAhead("y<Enter><Down>"); }},
        {"the rest of a macro text being typed",
         [](Console& c, terminal::ScriptedTerminal& t) {
             c.setKeyMacro(4, "yyy");
             t.typeAhead("<F4>");
             EXPECT_EQ(c.pollKey(), "y");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console().clearScreen();
        c.typeAhead(console(), terminal());
        console().locate(20, 3);
        console().printText("DO YOU WANT TO CONTINUE? ");
        keys("n");
        EXPECT_EQ(console().waitKey(TypeAhead::Drop), Key::plain('n'));
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_EQ(console().pollKey(), "");
        // Dropped once the question was on the terminal.
        EXPECT_EQ(terminal().presentedAtLastDiscard().textAt(20, 3, 24),
                  "DO YOU WANT TO CONTINUE?");
    }
}

TEST_F(ConsoleTest, KeysTypedAheadAnswerEveryOtherRead) {
    console().setKeyMacro(4, "ab");
    terminal().typeAhead("y<F4><Enter>");
    EXPECT_EQ(console().waitKey(), Key::plain('y'));
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "ab");
    EXPECT_EQ(terminal().discardCount(), 0);
}

TEST_F(ConsoleTest, AQuestionThatDropsTheTypeAheadDropsTrappedKeysPending) {
    int downs = 0;
    console().enableKeyTrap(TrapKey::down(), [&] {
        ++downs;
        return TrapResult::Stay;
    });
    console().enableKeyTrap(TrapKey::user(0, scan::kEnter), [] { return TrapResult::Leave; });
    terminal().typeAhead("<Down>");
    EXPECT_EQ(console().pollKey(), "");  // recorded for its trap
    keys("x");
    EXPECT_EQ(console().waitKey(TypeAhead::Drop), Key::plain('x'));
    keys("<Enter>");
    console().runTrapLoop();
    EXPECT_EQ(downs, 0);
}

// The line typed ahead of the question is dropped; once it shows, what is
// typed answers it, a line refused and typed again too.
TEST_F(ConsoleTest, ALineQuestionThatDropsTheTypeAheadTakesWhatIsTypedOnceItShows) {
    terminal().typeAhead("y<Enter>");
    keys("a,b<Enter>");
    terminal().typeAhead("no<Enter>");
    console().locate(19, 3);
    EXPECT_EQ(
        console().inputText("DO YOU REALLY WANT TO QUIT", PromptForm::Question, TypeAhead::Drop),
        "no");
    EXPECT_EQ(text(19, 3, 31), "DO YOU REALLY WANT TO QUIT? a,b");
    EXPECT_EQ(text(20, 1, 15), "Redo from start");
    EXPECT_EQ(terminal().discardCount(), 1);
    EXPECT_EQ(terminal().presentedAtLastDiscard().textAt(19, 3, 28),
              "DO YOU REALLY WANT TO QUIT? ");
    EXPECT_EQ(terminal().presentedAtLastDiscard().cursorColumn(), 31);
}

TEST_F(ConsoleTest, SleepPresentsTheScreenAndAdvancesTheClock) {
    const double before = console().secondsSinceMidnight();
    const int presents = terminal().presentCount();
    console().sleep(0.7);
    EXPECT_NEAR(console().secondsSinceMidnight() - before, 0.7, 1e-9);
    EXPECT_EQ(terminal().presentCount(), presents + 1);
}

TEST_F(ConsoleTest, TerminationSurfacesFromTheNextWait) {
    terminal().terminateAtNextWait(15);
    try {
        console().waitKey();
        FAIL() << "waitKey returned";
    } catch (const Terminated& terminated) {
        EXPECT_EQ(terminated.signal(), 15);
    }
}

}  // namespace
}  // namespace telidx::console
