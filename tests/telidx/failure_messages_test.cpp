// The messages of the save and load dialogues and a key typed ahead of
// them: one that says a book or macro file was not saved or not loaded (or
// not whole) waits for a key pressed once it shows; one that says all went
// well is dismissed by the key typed ahead, as every other message is.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "book_files/load_phone_book.h"
#include "book_files/save_phone_book.h"
#include "macros/macro_files.h"
#include "phonebook/password.h"
#include "support/scenario.h"

namespace telidx::app {
namespace {

using book_files::loadPhoneBook;
using book_files::savePhoneBook;
using macros::loadMacros;
using macros::saveMacros;

using screen_kit::Destination;
using screen_kit::ProgramState;
using testing::TempDir;

// Runs the save and load dialogues for phone books and macros through one parameterised test, with
// a table giving each case its files, keys, expected message and whether it counts as a failure.
// Each case prepares the directory, queues the dialogue's keys, then a typed-ahead x and a later
// space. Which of those two keys dismissed the message is read from the keys left and the number
// of discards. Phone book files are built here from a password line and ten-line entries, so the
// cases can vary the password, the number of entries and where the file ends.
std::string phoneBookFile(std::string_view passwordLine, int entries) {
    std::string bytes = std::string(passwordLine) + "\r\n";
    for (int p = 1; p <= entries; ++p) bytes += "Co\r\nF\r\nL\r\n\r\n\r\n\r\n\r\n\r\n555\r\n\r\n";
    return bytes;
}

// Points the program at a subdirectory that was never created, so that both writing a file and
// listing the files fail.
void noDirectory(ProgramState& state, const TempDir& dir) {
    state.directory = platform::Directory(dir / "nodir");
}

struct Case {
    // Also becomes the end of the test's name, so it must be unique and made only of letters,
    // digits and underscores.
    const char* name;
    // GoogleTest finds this by argument lookup and prints the case's name instead of its raw
    // bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    std::function<void(ProgramState&, const TempDir&)> setUp;
    Destination (*dialogue)(ProgramState&);
    std::string_view keys;  // as the dialogue reads them, up to the message
    std::string_view message;
    // Also true when a file loads only in part, as with a cut-off or an overlong book.
    bool failure;
};

class FailureMessageTest : public testing::ScenarioTest,
                           public ::testing::WithParamInterface<Case> {
  protected:
    // Gives the first row, counted from 1, that holds the text, or 0 if none does. The text must
    // fit within one row. The screen is a parameter because both the current one and the one kept
    // at the last discard are searched.
    int rowShowing(const console::Screen& shown, std::string_view text) const {
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            if (shown.rowText(r).find(text) != std::string::npos) return r;
        }
        return 0;
    }
};

TEST_P(FailureMessageTest, AFailureIsDismissedOnlyByAKeyPressedOnceItShows) {
    const Case& c = GetParam();
    addEntry({"Before"});
    c.setUp(state(), dir());
    keys(c.keys);
    // Queued after the dialogue's own keys, so it is the next key when the message comes up.
    terminal().typeAhead("x");  // while the program works on the file
    keys(" ");

    c.dialogue(state());
    EXPECT_NE(rowShowing(screen(), c.message), 0) << c.message;
    if (c.failure) {
        // The x was discarded and the space dismissed the message, so nothing is left. A dialogue
        // that accepted the x would leave the space behind.
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_EQ(terminal().discardCount(), 1);
        // The message must already be on the screen when keys are discarded. Discarding earlier
        // would let a key pressed before the message showed dismiss it unread.
        EXPECT_NE(rowShowing(terminal().presentedAtLastDiscard(), c.message), 0);
    } else {
        // The x dismissed the message, so the space is still waiting.
        EXPECT_EQ(terminal().keysLeft(), 1u);
        EXPECT_EQ(terminal().discardCount(), 0);
    }
}

// The keys of each case stop where its message appears. An unreadable listing is reported before
// any key is read, so those cases have none, and a refused book name is reported straight after
// the name, without the further answer that the other two book saves give.
INSTANTIATE_TEST_SUITE_P(
    Files, FailureMessageTest,
    ::testing::Values(
        Case{"SaveNotWritten", noDirectory, savePhoneBook, "Book<Enter>n<Enter>",
             "FILE COULD NOT BE SAVED", true},
        Case{"SaveNameRefused", [](ProgramState&, const TempDir&) {}, savePhoneBook,
             "my.book<Enter>", "FILE COULD NOT BE SAVED", true},
        Case{"Saved", [](ProgramState&, const TempDir&) {}, savePhoneBook, "Book<Enter>n<Enter>",
             "FILE SAVED.", false},
        Case{"ListingUnreadable", noDirectory, loadPhoneBook, "",
             "THE LIST OF FILES COULD NOT BE READ", true},
        Case{"NotFound", [](ProgramState&, const TempDir&) {}, loadPhoneBook, "nosuch<Enter>",
             "FILE NOT FOUND", true},
        Case{"NotLoaded", [](ProgramState&, const TempDir& dir) { dir.write("EMPTY.FON", ""); },
             loadPhoneBook, "empty<Enter>", "FILE COULD NOT BE LOADED", true},
        Case{"AccessDenied",
             [](ProgramState&, const TempDir& dir) {
                 // A valid one-entry book, so the wrong password is the only reason to refuse it.
                 dir.write("SAFE.FON", phoneBookFile(phonebook::makePasswordLine("pw").value(), 1));
             },
             loadPhoneBook, "safe<Enter>wrong<Enter>", "ACCESS DENIED", true},
        Case{"Incomplete",
             [](ProgramState&, const TempDir& dir) {
                 // One whole entry and two of the ten lines of another. The cut-off entry is
                 // counted as well, which makes the 2 in the message.
                 dir.write("CUT.FON", phoneBookFile("NOPASSWORD", 1) + "Co\r\nF\r\n");
             },
             loadPhoneBook, "cut<Enter>", "FILE INCOMPLETE: 2 ENTRIES READ.", true},
        Case{"LeftOut",
             [](ProgramState&, const TempDir& dir) {
                 // One entry more than the book can hold. The first 100 are loaded, yet the
                 // message must still wait for a fresh key, as an entry was left out.
                 dir.write("BIG.FON", phoneBookFile("NOPASSWORD", 101));
             },
             loadPhoneBook, "big<Enter>", "ONLY THE FIRST 100 WERE LOADED.", true},
        Case{"Loaded",
             [](ProgramState&, const TempDir& dir) {
                 // Two whole entries, within the limit and with nothing cut off, so this is the
                 // load that counts as a success.
                 dir.write("GOOD.FON", phoneBookFile("NOPASSWORD", 2));
             },
             loadPhoneBook, "good<Enter>", "FILE SUCCESSFULLY LOADED.", false},
        Case{"MacrosNotWritten", noDirectory, saveMacros, "keys<Enter>", "FILE COULD NOT BE SAVED",
             true},
        Case{"MacrosSaved", [](ProgramState&, const TempDir&) {}, saveMacros, "keys<Enter>",
             "FILE SAVED!!", false},
        Case{"MacroListingUnreadable", noDirectory, loadMacros, "",
             "FILE COULD NOT BE LOADED: ", true},
        Case{"MacroFileNotFound", [](ProgramState&, const TempDir&) {}, loadMacros,
             "none.mac<Enter>", "FILE NOT FOUND...", true},
        Case{"NoMacroFile",
             [](ProgramState&, const TempDir& dir) { dir.write("BAD.MAC", std::string(300, 'x')); },
             loadMacros, "bad.mac<Enter>", "FILE COULD NOT BE LOADED: ", true},
        Case{"MacrosLoaded",
             [](ProgramState&, const TempDir& dir) { dir.write("KEYS.MAC", "one\r\ntwo\r\n"); },
             loadMacros, "keys.mac<Enter>", "FILE LOADED!!", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telidx::app
