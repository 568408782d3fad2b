// Deleting entries: the two prompts, the refusals, the confirmation, the
// removal with renumbering and the question for another.
#include "editing/delete_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"

namespace telidx::editing {
namespace {

using screen_kit::Destination;
using testing::ScenarioTest;

// Plays whole dialogues with the delete command, from the number prompt over the confirming key to
// the question for another entry. The keys are queued before each call, and in most tests none may
// be left when the command ends, which pins down how many it takes. The fixture supplies five
// numbered entries and a copy of the untouched book. Deletions are checked through the list of
// companies still in the book, and refusals by comparing with the copy or checking the count.
constexpr std::string_view kFirstPrompt =
    "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 ALONE FOR LIST: ";
constexpr std::string_view kSecondPrompt =
    "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 FOR NONE: ";
constexpr std::string_view kQuestion = "ARE YOU SURE YOU WANT TO DELETE THIS ENTRY? ";

class DeleteEntryTest : public ScenarioTest {
  protected:
    DeleteEntryTest() {
        for (int i = 1; i <= 5; ++i) {
            const std::string tag = std::to_string(i);
            // Every field carries the number of its entry, so an entry that has moved to another
            // slot can still be recognised and compared whole.
            addEntry({"C" + tag, "F" + tag, "L" + tag, "T" + tag, "A" + tag, "CITY" + tag,
                      "S" + tag, "Z" + tag, "P" + tag, "M" + tag});
        }
        // The copy is made before any deletion; the tests look up in it what an entry held under
        // its old number.
        original_ = book();
        console().setColor(10, 0);
    }
    // One comparison of this list checks the count, the order and which entry is gone. Slots above
    // the count are not read.
    std::vector<std::string> companies() {
        std::vector<std::string> result;
        for (int p = 1; p <= state().book.entryCount(); ++p) {
            result.push_back(state().book.entry(p).company);
        }
        return result;
    }
    phonebook::PhoneBook original_;
};

TEST_F(DeleteEntryTest, DeletingRenumbersTheEntriesBehind) {
    // Only the number is ended with Enter; "y" and "n" are single keys.
    keys("2<Enter>yn");
    EXPECT_EQ(deleteEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(companies(), (std::vector<std::string>{"C1", "C3", "C4", "C5"}));
    // Each entry behind the deleted one moves down by one: slot 2 now holds the old entry 3 and
    // slot 4 the old entry 5.
    for (int p = 2; p <= 4; ++p) EXPECT_EQ(book().entry(p), original_.entry(p + 1));
    EXPECT_TRUE(state().bookChanged);

    EXPECT_EQ(row(1), std::string(kFirstPrompt) + "2");
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), " 2 ) C2");
    EXPECT_EQ(row(8), "     M2");
    EXPECT_EQ(row(9), "");  // no rule line
    EXPECT_EQ(row(10), "");
    // The report follows the question on the same row, with no echo of the "y" in between.
    EXPECT_EQ(row(11), std::string(kQuestion) + "RECORD # 2 DELETED!!!");
    EXPECT_EQ(row(12), "DO YOU WANT TO DELETE ANOTHER ENTRY");
    EXPECT_EQ(cell(3, 2).fg, 10);
}

TEST_F(DeleteEntryTest, AHalfRoundsToEvenAndIsReportedAsTyped) {
    // 2.5 lies halfway between 2 and 3 and goes to the even 2, so C2 is deleted and C3 stays. The
    // number itself is not replaced: the heading and the report both show 2.5.
    keys("2.5<Enter>yn");
    deleteEntries(state());
    EXPECT_EQ(companies(), (std::vector<std::string>{"C1", "C3", "C4", "C5"}));
    EXPECT_EQ(row(3), " 2.5 ) C2");
    EXPECT_EQ(row(11), std::string(kQuestion) + "RECORD # 2.5 DELETED!!!");
}

TEST_F(DeleteEntryTest, AnyAnswerButYKeepsTheBook) {
    for (const std::string answer : {"n", "<Enter>", "<Esc>", "<Down>"}) {
        // A special key such as Down counts as one answer. Nothing is queued for the question for
        // another entry, because a refusal leaves the command straight away.
        keys("3<Enter>" + answer);
        EXPECT_EQ(deleteEntries(state()), Destination::EditMenu) << answer;
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_EQ(book().entryCount(), 5);
        EXPECT_FALSE(state().bookChanged);
    }
}

TEST_F(DeleteEntryTest, YAgainStartsOverOnAClearedScreen) {
    // The same number is typed twice on purpose: once C1 is gone, C2 has become entry 1. Both the
    // capital and the small letter start another round.
    keys("1<Enter>yY");
    keys("1<Enter>yy");
    // 5 named an entry at the start, but with three left it is too large, so the limit follows the
    // current count.
    keys("5<Enter>0<Enter>");
    deleteEntries(state());
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(companies(), (std::vector<std::string>{"C3", "C4", "C5"}));
    EXPECT_EQ(row(1), std::string(kFirstPrompt) + "5");
    EXPECT_EQ(row(2), "NUMBER TOO LARGE. THERE IS NO ENTRY FOR THAT NUMBER");
}

TEST_F(DeleteEntryTest, RefusedNumbersLeadToTheSecondPrompt) {
    struct Case {
        std::string typed;
        std::string message;
    };
    const std::string tooLarge = "NUMBER TOO LARGE. THERE IS NO ENTRY FOR THAT NUMBER";
    const std::string noEntry = "THERE IS NO ENTRY FOR THAT NUMBER!!";
    // The typed number is checked before it is rounded: 5.4 is too large for five entries although
    // it would round to 5. 0.3 and -0.4 would both round to 0, yet they are refused and do not
    // open the listing.
    for (const Case& c : {Case{"7", tooLarge}, Case{"5.4", tooLarge}, Case{"1e30", tooLarge},
                          Case{"-1", noEntry}, Case{"0.3", noEntry}, Case{"-0.4", noEntry},
                          Case{"-1e30", noEntry}, Case{"1e-30", noEntry}}) {
        // The 0 answers the second prompt, where it means none and ends the command without a
        // listing.
        keys(c.typed + "<Enter>0<Enter>");
        EXPECT_EQ(deleteEntries(state()), Destination::EditMenu) << c.typed;
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_EQ(row(2), c.message) << c.typed;
        EXPECT_EQ(row(3), "");
        EXPECT_EQ(row(4), "");
        EXPECT_EQ(row(5), std::string(kSecondPrompt) + "0");
        EXPECT_EQ(book(), original_) << c.typed;
    }
}

TEST_F(DeleteEntryTest, TheSecondPromptIsAskedUntilANumberNamesAnEntry) {
    // 9 is refused at the first prompt and -2 at the second, which is then asked again and accepts
    // 4.
    keys("9<Enter>-2<Enter>4<Enter>yn");
    deleteEntries(state());
    EXPECT_EQ(row(2), "NUMBER TOO LARGE. THERE IS NO ENTRY FOR THAT NUMBER");
    EXPECT_EQ(row(5), std::string(kSecondPrompt) + "-2");
    EXPECT_EQ(row(6), "THERE IS NO ENTRY FOR THAT NUMBER!!");
    // A refusal at the second prompt puts its message on the next row and the new prompt three
    // rows below that, so the prompts stand on rows 5 and 9.
    EXPECT_EQ(row(9), std::string(kSecondPrompt) + "4");
    EXPECT_EQ(row(11), " 4 ) C4");
    EXPECT_EQ(companies(), (std::vector<std::string>{"C1", "C2", "C3", "C5"}));
}

TEST_F(DeleteEntryTest, ZeroListsThenAsksTheSecondPrompt) {
    // A lower count leaves two blocks to list, so the number of typed-ahead keys is known.
    book().setEntryCount(2);
    // "PRESS ENTER TO START: " is a line input; during the listing one
    // typed-ahead key is taken after each block, then the closing key.
    keys("0<Enter>go<Enter>ab");
    // The "k" closes the listing, 2 answers the second prompt, "y" confirms and "n" declines
    // another round.
    keys("k2<Enter>yn");
    EXPECT_EQ(deleteEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(companies(), (std::vector<std::string>{"C1"}));
    // The confirmation below the listing scrolls the screen by 11 rows.
    EXPECT_EQ(cell(1, 1).bg, 0);
    const std::string last = "DO YOU WANT TO DELETE ANOTHER ENTRY";
    EXPECT_EQ(row(25), last);
    EXPECT_EQ(row(24), std::string(kQuestion) + "RECORD # 2 DELETED!!!");
    EXPECT_EQ(row(11), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(row(12), "");
    // The same prompt as after a refused number, here reached through the listing. It is the only
    // way on, as the first prompt does not come back in this round.
    EXPECT_EQ(row(14), std::string(kSecondPrompt) + "2");
    EXPECT_EQ(row(16), " 2 ) C2");
    EXPECT_EQ(cell(16, 2).fg, 13);  // the listing's colours stay in effect
}

TEST_F(DeleteEntryTest, ZeroAtTheSecondPromptDeletesNothing) {
    book().setEntryCount(2);
    // The copy is taken again because the fixture's copy still counts five entries and could not
    // equal the shortened book.
    original_ = book();
    // The first Enter stands for 0 at the number prompt and the second starts the listing, where
    // the keys run out.
    keys("<Enter><Enter>");
    runUntilKeysRunOut([&] { deleteEntries(state()); });
    EXPECT_EQ(row(3), "TO STOP SCROLLING HIT SPACE BAR");
    EXPECT_EQ(row(4), "PRESS ENTER TO START:");
    EXPECT_EQ(row(5), " 1 ) C1");
    EXPECT_EQ(cell(4, 1).fg, 12);

    // Two typed-ahead keys for the two blocks, then the closing key.
    keys("<Enter><Enter>ab");
    // After the closing key, 0 at the second prompt leaves without a confirmation or a question
    // for another entry.
    keys("k0<Enter>");
    EXPECT_EQ(deleteEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book(), original_);
}

TEST_F(DeleteEntryTest, DeletingTheOnlyEntryEmptiesTheBook) {
    book().setEntryCount(1);
    // The second "y" asks for another round on a book that is now empty. There even 1 exceeds the
    // count of 0 and is refused as too large, and the 0 then ends the command.
    keys("1<Enter>yy1<Enter>0<Enter>");
    deleteEntries(state());
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entryCount(), 0);
    EXPECT_EQ(row(2), "NUMBER TOO LARGE. THERE IS NO ENTRY FOR THAT NUMBER");
}

}  // namespace
}  // namespace telidx::editing
