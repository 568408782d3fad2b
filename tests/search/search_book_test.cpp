// Searching: the match rule, the field menu and the paced listing of matches.
#include "search/search_book.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/timed_scenario.h"

namespace telidx::search {
namespace {

using screen_kit::Destination;

// Tests searching on two levels: the match rule by itself, from a table of values and texts, and
// the whole search on a scripted screen with timed keys. For the second, entries and keys are set
// up first, searchBook runs, and the screen is compared with rows that block() and join() build. A
// run whose keys reach the final wait returns Destination::MainMenu; the others are cut off when
// the keys run out, which leaves the menu, the hold or the closing line on the screen. The paused
// time shows how many matches were listed.
struct MatchCase {
    std::string value;
    std::string text;
    bool matches;
};

TEST(FieldMatches, FoldsOnlyAsciiLettersAndFindsAnyRun) {
    // Some literals are split after the \x81 escape because b and e are hexadecimal digits too and
    // would be read as part of it. In M\x81ller the l ends the escape by itself.
    const std::vector<MatchCase> cases = {
        {"Acme Tools", "acme", true},        // at the start
        {"The ACME Company", "aCmE", true},  // in the middle
        {"Bigacme", "ACME", true},           // at the end
        {"ACME", "acme tools", false},       // longer than the value
        {"Acne", "acme", false},
        {"Smith", "", true},  // an empty text matches everything
        {"", "", true},
        {"", "a", false},  // never an empty field
        {"\x81"
         "ber",
         "\x81"
         "BER",
         true},  // ü stays as it is ...
        {"\x81"
         "ber",
         "\x9a"
         "ber",
         false},  // ... and is not Ü
        {"M\x81ller", "m\x81l", true},
        {"{x}", "[X]", false},           // braces are not brackets
        {"555-1234", "5551234", false},  // a dash splits the digits
        {"555 1234", "5551234", false},
        {"555-1234", "5-12", true},
    };
    for (const MatchCase& c : cases) {
        // EXPECT lets the loop go on after a mismatch, and the message tells which pair failed.
        EXPECT_EQ(fieldMatches(c.value, c.text), c.matches)
            << "value \"" << c.value << "\", text \"" << c.text << "\"";
    }
}

class SearchBookTest : public testing::OutputScenario {
  protected:
    // Ends in a blank, which row() drops; tests that read the prompt through row() cut off the
    // last character.
    static constexpr std::string_view kMenuPrompt =
        "WHICH FIELD DO YOU WANT TO SEARCH OR 0 TO RETURN TO MAIN MENU? ";

    // The seven screen lines of a listed entry with a company and a name, as
    // row() gives them (trailing blanks removed).
    static std::vector<std::string> block(int label, const std::string& company,
                                          const std::string& first, const std::string& last) {
        std::string labelLine = " " + std::to_string(label) + " ) " + company;
        // With an empty company the line " 1 ) " becomes " 1 )", as row() returns it. The bracket
        // is always found, so the position is valid.
        labelLine.erase(labelLine.find_last_not_of(' ') + 1);
        // Fits only entries whose other fields are empty, hence the bare comma on the city line.
        // The last name must not be empty, or the name line would keep a trailing blank that row()
        // removes.
        return {labelLine, "     " + first + " " + last, "", "     ,", "",
                "",        "     --------------------"};
    }

    static std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
};

TEST_F(SearchBookTest, MenuShowsTheTenFieldsInBrown) {
    // An empty script stops the run at the menu's first wait for a key.
    keys("");
    runUntilKeysRunOut([&] { searchBook(state()); });
    EXPECT_EQ(row(1), "SELECT FIELD TO PERFROM SEARCH ON. CHOICES ARE...");
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "1) COMPANY NAME");
    EXPECT_EQ(row(11), "9) PHONE NUMBER");
    EXPECT_EQ(row(12), "10) COMMENT");
    EXPECT_EQ(row(13), "");
    EXPECT_EQ(text(14, 1, static_cast<int>(kMenuPrompt.size())), kMenuPrompt);
    EXPECT_EQ(cell(1, 1).fg, 6);
    EXPECT_EQ(cell(1, 1).bg, 0);
    EXPECT_EQ(cell(25, 80).fg, 6);  // the whole screen was cleared in brown
}

TEST_F(SearchBookTest, AnswersOutsideOneToTenRedrawTheMenu) {
    // One answer above the range, one below it, and one inside it that is not a whole number.
    for (const std::string answer : {"11", "-1", "2.5"}) {
        SCOPED_TRACE(answer);
        keys(answer + "<Enter>");
        runUntilKeysRunOut([&] { searchBook(state()); });
        EXPECT_EQ(row(1), "SELECT FIELD TO PERFROM SEARCH ON. CHOICES ARE...");
        // The typed answer is gone and the prompt is still on row 14, so the menu was drawn afresh
        // and not continued below.
        EXPECT_EQ(row(14), std::string(kMenuPrompt.substr(0, kMenuPrompt.size() - 1)));
        EXPECT_EQ(row(15), "");
        EXPECT_EQ(screen().cursorRow(), 14);
    }
}

TEST_F(SearchBookTest, ZeroOrEnterAloneReturnsToTheMainMenu) {
    // There is an entry that could be listed, so a paused time of 0 shows that no listing took
    // place.
    addEntry({"ACME"});
    // Enter alone counts as 0. The third answer goes through one redrawn menu before it returns.
    for (const std::string answer : {"0", "", "11<Enter>0"}) {
        SCOPED_TRACE(answer);
        keys(answer + "<Enter>");
        EXPECT_EQ(searchBook(state()), Destination::MainMenu);
        EXPECT_EQ(keysLeft(), 0u);
        EXPECT_EQ(pausedSeconds(), 0);
    }
}

TEST_F(SearchBookTest, ListsMatchesLabelledWithTheirPositions) {
    addEntry({"ACME", "JOHN", "Smith"});
    addEntry({"BETA", "MARY", "JONES"});
    addEntry({"GAMMA", "ANN", "SMITHERS"});
    // Field 3 is the last name: smi is found in Smith and SMITHERS but not in JONES.
    keys("3<Enter>smi<Enter>");
    // The two pauses take about 1.4 s, so a key at 5 s cannot be used up by the check after a
    // match.
    keysAfter(5, "x");  // once the listing is over
    EXPECT_EQ(searchBook(state()), Destination::MainMenu);
    EXPECT_EQ(keysLeft(), 0u);

    const std::vector<std::string> expected =
        join({block(1, "ACME", "JOHN", "Smith"),
              block(3, "GAMMA", "ANN", "SMITHERS"),
              {"", "THAT'S ALL THERE IS. PRESS ANY KEY TO RETURN TO MAIN MENU...", ""}});
    // Two blocks of seven lines and three closing lines make 17, so the listing fills rows 9 to 25
    // of the scrolled screen.
    const int first = 26 - static_cast<int>(expected.size());
    EXPECT_EQ(rows(first, 25), expected);
    EXPECT_EQ(row(first - 1), "TO STOP SCROLLING HIT SPACE BAR...");
    EXPECT_EQ(row(first - 3), "INPUT TEXT YOU WANT TO SEARCH FOR: smi");
    // Brown stays in effect for the whole search.
    for (const int r : {first, first + 7, 24}) {
        EXPECT_EQ(cell(r, 2).fg, 6) << "row " << r;
        EXPECT_EQ(cell(r, 2).bg, 0) << "row " << r;
    }
    // One pause of 0.7 s after each of the two matches, none for the other.
    EXPECT_GT(pausedSeconds(), 1.4);
    // A third pause would bring the total to at least 3 * 0.7 = 2.1 s.
    EXPECT_LT(pausedSeconds(), 2.1);
}

TEST_F(SearchBookTest, EmptyTextListsEveryEntryAndEmptyFieldsMatchOnlyIt) {
    addEntry({"", "JOHN", "SMITH"});
    addEntry({"BETA", "MARY", "JONES"});

    keys("1<Enter><Enter>");
    keysAfter(5, "x");
    searchBook(state());
    EXPECT_EQ(rows(9, 25),
              join({block(1, "", "JOHN", "SMITH"),
                    block(2, "BETA", "MARY", "JONES"),
                    {"", "THAT'S ALL THERE IS. PRESS ANY KEY TO RETURN TO MAIN MENU...", ""}}));

    // Only BETA holds an e; the first entry's empty company matches the empty text but no other.
    keys("1<Enter>e<Enter>");
    keysAfter(10, "x");
    searchBook(state());
    EXPECT_EQ(rows(16, 25),
              join({block(2, "BETA", "MARY", "JONES"),
                    {"", "THAT'S ALL THERE IS. PRESS ANY KEY TO RETURN TO MAIN MENU...", ""}}));
    EXPECT_EQ(row(15), "TO STOP SCROLLING HIT SPACE BAR...");
}

TEST_F(SearchBookTest, NoMatchListsNothingBetweenTheHeadingAndTheEnd) {
    addEntry({"ACME", "JOHN", "SMITH"});
    // Field 9 is the phone number, which this entry leaves empty. With no block printed the screen
    // does not scroll, so the rows below are counted from the top.
    keys("9<Enter>555<Enter>");
    runUntilKeysRunOut([&] { searchBook(state()); });
    EXPECT_EQ(row(15), "");
    EXPECT_EQ(row(16), "");
    EXPECT_EQ(row(17), "INPUT TEXT YOU WANT TO SEARCH FOR: 555");
    EXPECT_EQ(row(18), "");
    EXPECT_EQ(row(19), "TO STOP SCROLLING HIT SPACE BAR...");
    EXPECT_EQ(row(20), "");
    EXPECT_EQ(row(21), "THAT'S ALL THERE IS. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    EXPECT_EQ(pausedSeconds(), 0);
}

TEST_F(SearchBookTest, SpaceDuringThePauseAfterOneMatchHoldsAtTheNext) {
    addEntry({"ACME", "A", "ONE"});
    addEntry({"BETA", "B", "TWO"});
    addEntry({"GAMMA", "C", "THREE"});
    // Field 1 with an empty text, so that every entry is a match.
    keys("1<Enter><Enter>");
    keysAfter(0.3, "<Space>");  // while the program pauses after entry 1
    runUntilKeysRunOut([&] { searchBook(state()); });

    // No hold after entry 1: its key check came before the space.
    EXPECT_EQ(rows(11, 25), join({block(1, "ACME", "A", "ONE"),
                                  block(2, "BETA", "B", "TWO"),
                                  {"PRESS ENTER TO CONTINUE:"}}));
    EXPECT_EQ(screen().cursorRow(), 25);
    // The prompt is 24 visible characters and a blank, so the cursor waits at column 26.
    EXPECT_EQ(screen().cursorColumn(), 26);
}

TEST_F(SearchBookTest, OtherKeysTypedAheadAreDroppedOnePerMatch) {
    addEntry({"ACME", "A", "ONE"});
    addEntry({"BETA", "B", "TWO"});
    addEntry({"GAMMA", "C", "THREE"});
    // The check after entry one takes the x and goes on; the check after entry two finds the space
    // and holds.
    keys("1<Enter><Enter>x<Space>");
    runUntilKeysRunOut([&] { searchBook(state()); });
    EXPECT_EQ(rows(11, 25), join({block(1, "ACME", "A", "ONE"),
                                  block(2, "BETA", "B", "TWO"),
                                  {"PRESS ENTER TO CONTINUE:"}}));
}

TEST_F(SearchBookTest, PauseFollowsTheHeldEntryAndLaterKeysReachTheFinalWait) {
    addEntry({"ACME", "A", "ONE"});
    addEntry({"BETA", "B", "TWO"});
    // The space holds after entry one. This hold reads a whole line, so ok is accepted and Enter
    // continues.
    keys("1<Enter><Enter><Space>ok<Enter>");
    // Pressed during the pause after the last entry, after its key check:
    // the final wait takes it.
    keysAfter(1.0, "x");
    // The pauses run to about 0.7 s and 1.4 s, so the x at 1.0 s falls in the second one and is
    // still queued for the final wait.
    EXPECT_EQ(searchBook(state()), Destination::MainMenu);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_GT(pausedSeconds(), 1.4);
    EXPECT_LT(pausedSeconds(), 2.1);
}

}  // namespace
}  // namespace telidx::search
