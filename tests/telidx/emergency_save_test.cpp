// An unsaved book survives a termination signal in SAVEDnnn.FON.
#include "telidx/emergency_save.h"

#include <gtest/gtest.h>

#include "phonebook/password.h"
#include "support/scenario.h"
#include "telidx/dispatcher.h"

namespace telidx::app {
namespace {

// Puts a book into the program state, asks for an emergency save and checks the outcome, the
// message made from it and the bytes on disk. The state's bookChanged flag links the steps: it
// must be set for anything to be written, a successful save clears it and a failed one leaves it
// set. One test goes through the whole program instead, typing the book in and saving it after the
// termination exception has left the main menu.
class EmergencySaveTest : public testing::ScenarioTest {};

TEST_F(EmergencySaveTest, UnchangedBookWritesNothing) {
    // The book holds an entry but its flag is not set: the flag decides, not the contents.
    addEntry({"ACME"});
    const EmergencySave save = saveUnsavedBook(state());
    EXPECT_EQ(save.outcome, EmergencySave::Outcome::NothingToSave);
    EXPECT_EQ(describe(save), "");
    EXPECT_FALSE(dir().exists("SAVED001.FON"));
}

TEST_F(EmergencySaveTest, TakesTheFirstFreeNumberAndNeverAnExistingFile) {
    dir().write("SAVED001.FON", "keep me");
    // A lower-case name takes its number too, so 002 is skipped and the save goes to 003.
    dir().write("saved002.fon", "me too");
    addEntry({"ACME", "Ann", "Lee"});
    state().bookChanged = true;
    const EmergencySave save = saveUnsavedBook(state());
    EXPECT_EQ(save.outcome, EmergencySave::Outcome::Saved);
    EXPECT_EQ(describe(save), "TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO SAVED003.FON");
    EXPECT_EQ(dir().read("SAVED001.FON"), "keep me");
    EXPECT_EQ(dir().read("saved002.fon"), "me too");
    // The password line, then ten lines for the entry: three filled fields and seven empty ones.
    EXPECT_EQ(dir().read("SAVED003.FON"),
              "NOPASSWORD\r\nACME\r\nAnn\r\nLee\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_FALSE(state().bookChanged);
}

TEST_F(EmergencySaveTest, ABookFromAProtectedFileKeepsItsPassword) {
    state().loadedPasswordLine = phonebook::makePasswordLine("sesame").value();
    // No entry was added; the flag alone is enough to get a file written.
    state().bookChanged = true;
    ASSERT_EQ(saveUnsavedBook(state()).fileName, "SAVED001.FON");
    const std::string saved = dir().read("SAVED001.FON");
    const std::string line = saved.substr(0, saved.find("\r\n"));
    // A digest that opens with the password and no other: "NOPASSWORD" would
    // open with anything.
    EXPECT_TRUE(phonebook::isDigestLine(line)) << line;
    EXPECT_TRUE(phonebook::passwordMatches(line, "sesame"));
    EXPECT_FALSE(phonebook::passwordMatches(line, "Sesame"));
    EXPECT_EQ(saved.find("sesame"), std::string::npos);
}

TEST_F(EmergencySaveTest, TerminationDuringAMenuSavesTheTypedBook) {
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    // Title key, new book (Enter confirms), one entry, ".", the closing key;
    // then the signal arrives while the main menu waits.
    keys(" <Enter>y");
    // Ten fields, each ended by Enter: three names, five left empty, the number and a last empty
    // one.
    keys(
        "ACME<Enter>Ann<Enter>Lee<Enter><Enter><Enter><Enter><Enter><Enter>555-1234<Enter><Enter>");
    keys(".<Enter> ");
    try {
        runUntilKeysRunOut([&] { runTelidx(state()); });
    } catch (...) {
        FAIL() << "unexpected exception";
    }
    ASSERT_EQ(book().entryCount(), 1);
    // Must be armed before the menu runs, because no typed keys are left for it to wait on.
    terminal().terminateAtNextWait(15);
    // The exception passes out of the menu with the state intact, so the save can follow it.
    EXPECT_THROW(runFromMainMenu(state()), console::Terminated);
    EXPECT_EQ(saveUnsavedBook(state()).fileName, "SAVED001.FON");
    EXPECT_NE(dir().read("SAVED001.FON").find("555-1234"), std::string::npos);
}

TEST_F(EmergencySaveTest, AFailedSaveSaysWhy) {
    addEntry({"ACME"});
    state().bookChanged = true;
    std::filesystem::remove_all(dir().path());  // nowhere left to write
    const EmergencySave save = saveUnsavedBook(state());
    EXPECT_EQ(save.outcome, EmergencySave::Outcome::Failed);
    EXPECT_TRUE(describe(save).starts_with("TELIDX: THE UNSAVED PHONE BOOK COULD NOT BE SAVED: "))
        << describe(save);
    // The book still counts as unsaved after a failure.
    EXPECT_TRUE(state().bookChanged);
}

}  // namespace
}  // namespace telidx::app
