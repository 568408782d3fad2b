// Keys typed ahead through whole rounds of the program: they keep working
// in menus and line input, but a question that discards or replaces the
// user's entries is answered only by a key pressed once it shows.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "support/scenario.h"
#include "telidx/dispatcher.h"

namespace telidx::app {
namespace {

constexpr std::string_view kNewBookQuestion = "DO YOU WANT TO CONTINUE? ";
constexpr std::string_view kQuitQuestion = "DO YOU REALLY WANT TO QUIT? ";
constexpr std::string_view kDeleteQuestion = "ARE YOU SURE YOU WANT TO DELETE THIS ENTRY? ";
constexpr std::string_view kChangeQuestion = "ARE YOU SURE YOU WISH TO CHANGE THIS ENTRY? ";
constexpr std::string_view kEntryForm = "INPUT COMPANY NAME: ";
constexpr std::string_view kMainMenu = "[\x0F] START NEW PHONE BOOK";

// Entry 1 by number, whose "PRESS ANY KEY TO CONTINUE..." gets three quick
// Enters: one for the message, one for the marker that is back on
// "[ ] START NEW PHONE BOOK", one for the question.
constexpr std::string_view kViewEntryOne = "<Down><Enter>1<Enter>";
constexpr std::string_view kThreeEnters = "<Enter><Enter><Enter>";
constexpr std::string_view kQuitAndEnter =
    "<Down><Down><Down><Down><Down><Down><Down><Down><Enter><Enter>";
constexpr std::string_view kToDelete = "<Down><Down><Enter><Enter>";
constexpr std::string_view kToChange = "<Down><Down><Enter><Down><Down><Enter>";

struct Case {
    const char* name;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    int entries;              // in the book at the start
    bool changed;             // since the last save or load
    std::string_view keys;    // pressed as the program reads them
    std::string_view ahead;   // then typed ahead
    std::string_view answer;  // then pressed as the program reads it
    // Where the program waits when the keys have run out; empty when it quit.
    std::string_view waitsAt;
    int entriesAfter;
    std::string_view firstCompanyAfter;
};

class TypeAheadTest : public testing::ScenarioTest, public ::testing::WithParamInterface<Case> {
  protected:
    bool screenShows(std::string_view text) const {
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            if (screen().rowText(r).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Runs from the main menu; false when the program waits for a key.
    bool quits() {
        try {
            runFromMainMenu(state());
            return true;
        } catch (const terminal::ScriptExhausted&) {
            return false;
        }
    }
};

TEST_P(TypeAheadTest, OnlyAKeyPressedOnceTheQuestionShowsAnswersIt) {
    const Case& c = GetParam();
    if (c.entries >= 1) addEntry({"Acme", "Ann", "Lee"});
    if (c.entries >= 2) addEntry({"Bolt", "Bob", "Ray"});
    state().bookChanged = c.changed;
    keys(c.keys);
    terminal().typeAhead(c.ahead);
    keys(c.answer);

    EXPECT_EQ(quits(), c.waitsAt.empty());
    if (!c.waitsAt.empty()) {
        EXPECT_TRUE(screenShows(c.waitsAt)) << c.waitsAt;
    }
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entryCount(), c.entriesAfter);
    EXPECT_EQ(book().entry(1).company, c.firstCompanyAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Telidx, TypeAheadTest,
    ::testing::Values(
        Case{"NewBookAfterThreeEnters", 2, false, kViewEntryOne, kThreeEnters, "", kNewBookQuestion,
             2, "Acme"},
        Case{"NewBookAnsweredNOnceShown", 2, true, kViewEntryOne, kThreeEnters, "n", kMainMenu, 2,
             "Acme"},
        Case{"NewBookAnsweredYOnceShown", 2, true, kViewEntryOne, kThreeEnters, "y", kEntryForm, 0,
             "Acme"},
        // Nothing to lose: the Enter typed ahead starts the form.
        Case{"NewBookOfAnEmptyBook", 0, true, kViewEntryOne, kThreeEnters, "", kEntryForm, 0, ""},
        Case{"QuitWithUnsavedEntries", 2, true, "", kQuitAndEnter, "", kQuitQuestion, 2, "Acme"},
        Case{"QuitWithUnsavedEntriesAnsweredOnceShown", 2, true, "", kQuitAndEnter, "<Enter>", "",
             2, "Acme"},
        // Nothing to lose: the Enter typed ahead quits.
        Case{"QuitWithTheBookSaved", 2, false, "", kQuitAndEnter, "", "", 2, "Acme"},
        Case{"DeleteWithYTypedAfterTheNumber", 2, false, kToDelete, "1<Enter>y", "",
             kDeleteQuestion, 2, "Acme"},
        Case{"DeleteAnsweredOnceShown", 2, false, kToDelete, "1<Enter>y", "y",
             "DO YOU WANT TO DELETE ANOTHER ENTRY", 1, "Bolt"},
        Case{"ChangeWithYAndEnterTypedAfterTheNumber", 2, false, kToChange, "1<Enter>y<Enter>", "",
             kChangeQuestion, 2, "Acme"},
        Case{"ChangeAnsweredOnceShown", 2, false, kToChange, "1<Enter>y<Enter>", "y", kEntryForm, 2,
             "Acme"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telidx::app
