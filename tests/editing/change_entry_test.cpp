// Changing an entry: "/" keeps a field, Enter empties it, the entry stays
// in its place; the prompts, refusals and the question for another.
#include "editing/change_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace telidx::editing {
namespace {

using screen_kit::Destination;
using testing::ScenarioTest;

// Plays whole dialogues with the change command: the number prompt, the entry shown, the
// confirming key, ten field answers and the question for another entry. The keys are queued before
// the call; a dialogue played to its end must return to the edit menu with no key left over, while
// one cut short by running out of keys lets the test look at a half-finished screen. The fixture
// supplies four entries and a copy of the untouched book, against which the results are compared.
constexpr std::string_view kFirstPrompt =
    "INPUT NUMBER OF ENTRY YOU WISH TO CHANGE OR 0 ALONE FOR LIST: ";
constexpr std::string_view kSecondPrompt =
    "ENTER NUMBER OF ENTRY YOU WANT TO CHANGE OR 0 FOR NONE: ";

// Ten field answers, each ended with Enter.
std::string answers(const std::vector<std::string>& fields) {
    std::string script;
    // An empty answer adds just the Enter, so {"/", ""} becomes "/<Enter><Enter>". A change that
    // is to run to its end needs ten answers; with fewer it stops at the next field.
    for (const std::string& f : fields) script += f + "<Enter>";
    return script;
}

class ChangeEntryTest : public ScenarioTest {
  protected:
    ChangeEntryTest() {
        for (int i = 1; i <= 4; ++i) {
            const std::string tag = std::to_string(i);
            // Every value carries the number of its entry and a prefix for its field, so "T2" can
            // only be the fourth field of entry 2.
            addEntry({"C" + tag, "F" + tag, "L" + tag, "T" + tag, "A" + tag, "CITY" + tag,
                      "S" + tag, "Z" + tag, "P" + tag, "M" + tag});
        }
        // Copied after the last entry is added, so it is the full starting state. The colour set
        // next lets the tests tell text in the caller's colour from text in the listing's colours.
        original_ = book();
        console().setColor(10, 0);
    }
    phonebook::PhoneBook original_;
};

TEST_F(ChangeEntryTest, SlashForEveryFieldKeepsTheEntry) {
    // The "y" is a single key without Enter, whereas the question for another entry reads a line
    // and needs one. Ten slashes leave the book equal to the copy, and the changed flag must then
    // stay off.
    keys("2<Enter>y" + answers(std::vector<std::string>(10, "/")) + "n<Enter>");
    EXPECT_EQ(changeEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book(), original_);
    EXPECT_FALSE(state().bookChanged);
}

TEST_F(ChangeEntryTest, EnterForEveryFieldEmptiesTheEntryInItsPlace) {
    // The last Enter is an empty answer to the question for another entry, which ends the command
    // just as "n" does.
    keys("3<Enter>y" + answers(std::vector<std::string>(10, "")) + "<Enter>");
    EXPECT_EQ(changeEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entryCount(), 4);
    // An emptied entry equals a default one and still counts, and entry 4 does not move up into
    // its place.
    EXPECT_EQ(book().entry(3), phonebook::PhoneEntry{});
    EXPECT_EQ(book().entry(4), original_.entry(4));
    EXPECT_TRUE(state().bookChanged);
}

TEST_F(ChangeEntryTest, NewFieldsGoInPlaceWithoutSorting) {
    // The third, fifth and ninth answers change the last name, the address and the phone number.
    // AARDVARK would sort ahead of "L1", so finding it still in slot 4 shows that no sort took
    // place.
    keys("4<Enter>y" + answers({"/", "/", "AARDVARK", "/", "", "/", "/", "/", "555", "/"}) +
         "n<Enter>");
    changeEntries(state());
    phonebook::PhoneEntry expected = original_.entry(4);
    expected.lastName = "AARDVARK";
    expected.address = "";
    expected.phoneNumber = "555";
    EXPECT_EQ(book().entry(4), expected);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(book().entry(p), original_.entry(p));
}

TEST_F(ChangeEntryTest, ScreenOfAChange) {
    // 2.5 picks entry 2, the even neighbour, while the prompt line keeps the number as typed. Only
    // seven fields are answered, so the run stops at the eighth, the zip code on row 22.
    keys("2.5<Enter>y" + answers({"NEW", "/", "/", "/", "/", "/", "/"}));
    runUntilKeysRunOut([&] { changeEntries(state()); });
    EXPECT_EQ(row(1), std::string(kFirstPrompt) + "2.5");
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "     C2");  // no label: the company too at column 6
    EXPECT_EQ(row(4), "     F2 L2 T2");
    EXPECT_EQ(row(8), "     M2");
    EXPECT_EQ(row(9), "");  // no rule line
    EXPECT_EQ(row(10), "");
    // The first instruction goes on after the question and wraps.
    EXPECT_EQ(row(11),
              "ARE YOU SURE YOU WISH TO CHANGE THIS ENTRY? PRESS ENTER ALONE TO LEAVE ENTRY BLA");
    // The question with its blank takes 44 columns and the instruction 38, together 82, so the
    // last two letters spill over the 80 columns of row 11.
    EXPECT_EQ(row(12), "NK");
    EXPECT_EQ(row(13), "TYPE A '/' ALONE FOR NO CHANGE");
    EXPECT_EQ(row(14), "");
    EXPECT_EQ(row(15), "INPUT COMPANY NAME: NEW");
    // The slash typed to keep a field stays on the screen as it was entered.
    EXPECT_EQ(row(16), "INPUT FIRST NAME: /");
    EXPECT_EQ(row(21), "INPUT STATE: /");
    EXPECT_EQ(row(22), "INPUT ZIP CODE:");
    EXPECT_EQ(cell(15, 1).fg, 10);
    // Each field is written as soon as it is typed.
    EXPECT_EQ(book().entry(2).company, "NEW");
}

TEST_F(ChangeEntryTest, TheRepeatQuestionTakesTheFirstCharacter) {
    // Three rounds: "yes" and "Y" each start another one, and the third ends with a refused 9 and
    // then 0 at the second prompt.
    keys("1<Enter>y" + answers(std::vector<std::string>(10, "/")) + "yes<Enter>" + "2<Enter>y" +
         answers(std::vector<std::string>(10, "/")) + "Y<Enter>" + "9<Enter>0<Enter>");
    EXPECT_EQ(changeEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    // Each round starts on a cleared screen.
    EXPECT_EQ(row(1), std::string(kFirstPrompt) + "9");
    EXPECT_EQ(row(2), "NUMBER TOO LARGE. THERE IS NO ENTRY FOR THAT NUMBER");
}

TEST_F(ChangeEntryTest, TheRepeatQuestionIsInQuestionForm) {
    keys("1<Enter>y" + answers(std::vector<std::string>(10, "/")) + "no<Enter>");
    changeEntries(state());
    EXPECT_EQ(terminal().keysLeft(), 0u);
    // The ten field prompts run from row 15 to row 24, so the screen must have scrolled for the
    // question to stand on row 24. The answer is echoed whole.
    EXPECT_EQ(row(24), "DO YOU WANT TO CHANGE ANOTHER ENTRY? no");
}

TEST_F(ChangeEntryTest, AnyAnswerButYLeavesTheEntry) {
    // No answer for another entry is queued: a refusal at the confirmation returns to the menu at
    // once. The slash has no special meaning here.
    for (const std::string answer : {"n", "<Enter>", "/"}) {
        keys("1<Enter>" + answer);
        EXPECT_EQ(changeEntries(state()), Destination::EditMenu) << answer;
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_EQ(book(), original_);
    }
}

TEST_F(ChangeEntryTest, RefusedNumbersLeadToTheSecondPrompt) {
    struct Case {
        std::string typed;
        std::string message;
    };
    const std::string tooLarge = "NUMBER TOO LARGE. THERE IS NO ENTRY FOR THAT NUMBER";
    const std::string noEntry = "THERE IS NO ENTRY FOR THAT NUMBER!!";
    // The typed number is compared with the count before any rounding: 4.2 is too large for four
    // entries although it would round to 4. 0.3 is refused and does not open the listing as a
    // plain 0 does. The powers of ten check values far outside the range of an int and very close
    // to zero.
    for (const Case& c :
         {Case{"9", tooLarge}, Case{"4.2", tooLarge}, Case{"1e30", tooLarge}, Case{"-1", noEntry},
          Case{"0.3", noEntry}, Case{"-1e30", noEntry}, Case{"1e-30", noEntry}}) {
        keys(c.typed + "<Enter>0<Enter>");
        EXPECT_EQ(changeEntries(state()), Destination::EditMenu) << c.typed;
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_EQ(row(2), c.message) << c.typed;
        EXPECT_EQ(row(3), "");
        EXPECT_EQ(row(4), std::string(kSecondPrompt) + "0");
        EXPECT_EQ(book(), original_);
    }
}

TEST_F(ChangeEntryTest, TheListingStartsOnAnyKey) {
    // Two entries keep the listing to two blocks, which fixes how many keys it takes.
    book().setEntryCount(2);
    // Enter alone at the number prompt counts as 0, and "z" stands for any key at the start
    // prompt. The keys then run out inside the listing, so its first lines can be checked.
    keys("<Enter>z");
    runUntilKeysRunOut([&] { changeEntries(state()); });
    EXPECT_EQ(row(3), "TO STOP SCROLLING HIT SPACE BAR");
    EXPECT_EQ(row(4), "PRESS ENTER TO START:");
    EXPECT_EQ(cell(4, 1).fg, 12);
    EXPECT_EQ(row(5), " 1 ) C1");
    EXPECT_EQ(cell(5, 2).fg, 13);

    // One typed-ahead key is taken after each of the two blocks.
    keys("<Enter><Esc>ab");
    // "k" answers the closing prompt of the listing, and the 2 goes to the second number prompt.
    keys("k2<Enter>y" + answers({"X", "/", "/", "/", "/", "/", "/", "/", "/", "/"}) + "<Enter>");
    EXPECT_EQ(changeEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entry(2).company, "X");
    // The rest of the change runs in the listing's colours.
    EXPECT_EQ(row(24), "DO YOU WANT TO CHANGE ANOTHER ENTRY?");
    // The fixture set colour 10, so 13 here shows that the listing's colour was not put back.
    EXPECT_EQ(cell(24, 1).fg, 13);
}

}  // namespace
}  // namespace telidx::editing
