// The load dialogue through the screens: the listing, the search by name,
// passwords, and what happens to the book on every way out.
#include "book_files/load_phone_book.h"

#include <gtest/gtest.h>

#include <string>

#include "phonebook/password.h"
#include "support/scenario.h"

namespace telidx::book_files {
namespace {

using phonebook::isDigestLine;
using phonebook::makePasswordLine;
using phonebook::passwordMatches;
using phonebook::PhoneEntry;
using screen_kit::Destination;

std::string bookFile(std::string_view passwordLine,
                     std::initializer_list<std::string_view> companies) {
    std::string bytes(passwordLine);
    bytes += "\r\n";
    for (const std::string_view company : companies) {
        bytes += company;
        bytes += "\r\nfirst\r\nlast\r\n\r\n\r\n\r\n\r\n\r\n555\r\n\r\n";
    }
    return bytes;
}

// Each test starts with a book that holds the one entry "Before" and is marked as changed, so that
// a load which touches the book shows in its entries and in the flag.
class LoadPhoneBookTest : public testing::ScenarioTest {
  protected:
    LoadPhoneBookTest() {
        addEntry({"Before"});
        state().bookChanged = true;
    }

    // Runs the dialogue on a script of keys and checks that it took them all. The script must
    // therefore also hold the key for the closing message, mostly the blank after the last
    // <Enter>.
    Destination load(std::string_view script) {
        keys(script);
        const Destination next = loadPhoneBook(state());
        EXPECT_EQ(terminal().keysLeft(), 0u);
        return next;
    }

    // The first row that starts with the text, 0 when none does.
    int rowStarting(std::string_view text) const {
        // Rows count from 1, which leaves 0 free to mean that no row was found.
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            if (row(r).starts_with(text)) return r;
        }
        return 0;
    }

    // Looks at the characters alone, whatever their colours, so a text hidden only by its colours
    // would still be found. A text that runs over two rows is not.
    bool screenShows(std::string_view text) const {
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            if (screen().rowText(r).find(text) != std::string::npos) return true;
        }
        return false;
    }

    // A successful load replaces the entries and clears bookChanged, so "Before" together with the
    // flag still set shows that nothing was loaded.
    void expectBookUnchanged() {
        EXPECT_EQ(book().entryCount(), 1);
        EXPECT_EQ(book().entry(1).company, "Before");
        EXPECT_TRUE(state().bookChanged);
    }
};

TEST_F(LoadPhoneBookTest, UnprotectedFileReplacesTheBook) {
    dir().write("MYBOOK.FON", bookFile("NOPASSWORD", {"Acme", "Bolt"}));
    EXPECT_EQ(load("mybook<Enter> "), Destination::MainMenu);
    EXPECT_EQ(row(2), "HERE IS A LIST OF PHONE BOOK FILES ON THE DISK");
    EXPECT_EQ(row(3), "HIT ENTER ALONE TO RETURN TO MAIN MENU");
    // A listing line pads the name to eight columns, then has a blank and the extension: MYBOOK,
    // two blanks of padding and one between make the three blanks before FON.
    EXPECT_TRUE(row(4).starts_with("MYBOOK   FON")) << row(4);
    // The prompt's row follows from the length of the listing: one file on row 4, two lines of
    // totals on rows 5 and 6, two blank rows, then the prompt on row 9.
    EXPECT_EQ(row(9), "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: mybook");
    EXPECT_EQ(row(11), "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    EXPECT_EQ(cell(11, 1).fg, 9);
    EXPECT_EQ(cell(11, 1).bg, 0);
    ASSERT_EQ(book().entryCount(), 2);
    EXPECT_EQ(book().entry(1).company, "Acme");
    EXPECT_EQ(book().entry(2).company, "Bolt");
    EXPECT_EQ(book().entry(2).phoneNumber, "555");
    // The book now equals its file, so nothing is left to save, and the file's password line is
    // kept with it.
    EXPECT_FALSE(state().bookChanged);
    EXPECT_EQ(state().loadedPasswordLine.view(), "NOPASSWORD");
}

// A password line with no entries after it is a valid book: it replaces "Before" and counts as a
// success.
TEST_F(LoadPhoneBookTest, EmptyBookFileGivesAnEmptyBook) {
    dir().write("EMPTY.FON", "NOPASSWORD\r\n");
    load("empty<Enter> ");
    EXPECT_EQ(book().entryCount(), 0);
    EXPECT_TRUE(screenShows("FILE SUCCESSFULLY LOADED."));
}

TEST_F(LoadPhoneBookTest, ListingIsShownWithoutItsHeadingLines) {
    for (int i = 0; i < 10; ++i) {
        dir().write("BOOK" + std::to_string(i) + ".FON", "NOPASSWORD\r\n");
    }
    dir().write("OTHER.TXT", "x");
    // Enter alone ends the dialogue at the prompt, so the listing is still on the screen to be
    // checked.
    load("<Enter>");
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(row(4 + i).starts_with("BOOK" + std::to_string(i) + "    FON")) << row(4 + i);
    }
    // Ten files fill rows 4 to 13, so the totals start on row 14 and the prompt stands on row 18.
    EXPECT_TRUE(row(14).starts_with("10 file(s)")) << row(14);
    EXPECT_TRUE(row(15).ends_with("bytes free")) << row(15);
    EXPECT_EQ(row(16), "");
    EXPECT_EQ(row(17), "");
    EXPECT_EQ(rowStarting("ENTER FILENAME WITHOUT EXTENSION"), 18);
    EXPECT_FALSE(screenShows("Volume"));
    EXPECT_FALSE(screenShows("Directory of"));
    EXPECT_FALSE(screenShows("OTHER"));
    expectBookUnchanged();
}

// The file wanted sorts behind forty others, so a search that stopped early would miss it.
TEST_F(LoadPhoneBookTest, LongListingIsSearchedToTheEnd) {
    for (int i = 0; i < 40; ++i) {
        dir().write("B" + std::to_string(100 + i) + ".FON", bookFile("NOPASSWORD", {"x"}));
    }
    dir().write("ZLAST.FON", bookFile("NOPASSWORD", {"Last one"}));
    load("zlast<Enter> ");
    EXPECT_EQ(book().entry(1).company, "Last one");
    EXPECT_TRUE(screenShows("ZLAST    FON"));
}

TEST_F(LoadPhoneBookTest, NamesThatAreNotFound) {
    dir().write("MYBOOK.FON", bookFile("NOPASSWORD", {"Acme"}));
    dir().write("MYBOOKXYZ.FON", bookFile("NOPASSWORD", {"Acme"}));
    // Listed whole as "MYBOOKXYZFON.FON": its first 12 characters are the
    // key of the name mybookxyz.
    dir().write("MYBOOKXYZFON.FON", bookFile("NOPASSWORD", {"Acme"}));
    // Four ways to miss: a name with no file, a name typed with its extension, a name of nine
    // characters, and the mere beginning of MYBOOK, which must not match the longer name.
    for (const char* name : {"other", "mybook.fon", "mybookxyz", "mybo"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(load(std::string(name) + "<Enter> "), Destination::MainMenu);
        // The message stands below the listing, so its row is searched for rather than fixed.
        const int r = rowStarting("FILE NOT FOUND");
        ASSERT_NE(r, 0);
        EXPECT_EQ(row(r + 1), "PRESS ANY KEY TO RETURN TO MAIN MENU");
        EXPECT_EQ(cell(r, 1).fg, 9);
        expectBookUnchanged();
    }
}

// Name and extension on disk are in mixed and small letters and the name is typed with its case
// reversed, yet the two must meet.
TEST_F(LoadPhoneBookTest, NameIsFoundWithoutRegardToCase) {
    dir().write("MixCase.fon", bookFile("NOPASSWORD", {"Found"}));
    load("mIXcASE<Enter> ");
    EXPECT_EQ(book().entry(1).company, "Found");
}

TEST_F(LoadPhoneBookTest, EmptyNameLeavesTheBook) {
    dir().write("MYBOOK.FON", bookFile("NOPASSWORD", {"Acme"}));
    EXPECT_EQ(load("<Enter>"), Destination::MainMenu);
    expectBookUnchanged();
}

TEST_F(LoadPhoneBookTest, DigestFileOpensWithItsPassword) {
    const std::string line = makePasswordLine("Zebra-42").value();
    dir().write("SAFE.FON", bookFile(line, {"Secret Co"}));
    load("safe<Enter>Zebra-42<Enter> ");
    EXPECT_EQ(row(10), "THIS FILE IS PASSWORD PROTECTED...");
    EXPECT_EQ(row(11), "INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO.");
    // The field shows ten places. The eight characters of Zebra-42 come out as blanks and the last
    // two dots stay as they were.
    EXPECT_EQ(row(12), "[        ..]");
    EXPECT_EQ(row(14), "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    EXPECT_FALSE(screenShows("Zebra"));
    EXPECT_EQ(book().entry(1).company, "Secret Co");
    // A line that is already a digest is kept exactly as the file has it.
    EXPECT_EQ(state().loadedPasswordLine.view(), line);
}

TEST_F(LoadPhoneBookTest, PasswordIsNeverInTheScreenModelWhileTyped) {
    dir().write("SAFE.FON", bookFile(makePasswordLine("Zebra-42").value(), {"Secret Co"}));
    // No <Enter> follows the password, so the dialogue is still reading it when the keys run out,
    // and the checks see the screen in the middle of the typing.
    keys("safe<Enter>Zebra-42");
    runUntilKeysRunOut([&] { loadPhoneBook(state()); });
    EXPECT_EQ(cell(12, 2).fg, 0);
    EXPECT_EQ(cell(12, 2).bg, 0);
    EXPECT_FALSE(screenShows("Zebra"));
    // The frame last given to the terminal is checked as well as the screen model, since either
    // could hold the typed text.
    for (int r = 1; r <= console::Screen::kRows; ++r) {
        EXPECT_EQ(terminal().lastPresented().rowText(r).find("Zebra"), std::string::npos);
    }
}

// A password the line input refuses is told in the load screen's colours
// and asked again hidden.
TEST_F(LoadPhoneBookTest, ARefusedPasswordIsToldReadablyAndAskedAgainHidden) {
    dir().write("SAFE.FON", bookFile(makePasswordLine("Zebra-42").value(), {"Secret Co"}));
    // The comma is what makes the line input refuse the first password. The second is left
    // unfinished so that the repeated prompt can be looked at.
    keys("safe<Enter>pass,word<Enter>Zeb");
    runUntilKeysRunOut([&] { loadPhoneBook(state()); });
    EXPECT_EQ(row(13), "Redo from start");
    EXPECT_EQ(cell(13, 1).fg, 9);
    EXPECT_EQ(cell(13, 1).bg, 0);  // background 8 shows as 0
    EXPECT_EQ(row(14), "");
    EXPECT_EQ(cell(14, 1).fg, 0);
    EXPECT_EQ(cell(14, 1).bg, 0);
    EXPECT_EQ(console().cursorRow(), 14);
    // The second input starts at column 1, so three typed characters put the cursor on column 4
    // although the row reads as empty.
    EXPECT_EQ(console().cursorColumn(), 4);
    expectBookUnchanged();
    for (const std::string_view secret : {"pass", "word", "Zeb"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(screenShows(secret));
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            EXPECT_EQ(terminal().lastPresented().rowText(r).find(secret), std::string::npos);
        }
    }

    load("safe<Enter>pass,word<Enter>Zebra-42<Enter> ");
    EXPECT_EQ(row(13), "Redo from start");
    // Two rows lower than after a password accepted at once, which is row 14: one for the refusal
    // and one for the second input.
    EXPECT_EQ(row(16), "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    EXPECT_EQ(book().entry(1).company, "Secret Co");
    EXPECT_FALSE(screenShows("Zebra"));
}

TEST_F(LoadPhoneBookTest, WrongPasswordIsDenied) {
    dir().write("SAFE.FON", bookFile(makePasswordLine("Zebra-42").value(), {"Secret Co"}));
    // Letter case counts, a password cut short fails, and Enter alone does not open a file that
    // has a password.
    for (const char* typed : {"zebra-42", "ZEBRA-42", "Zebra-4", ""}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(load(std::string("safe<Enter>") + typed + "<Enter>x"), Destination::MainMenu);
        EXPECT_EQ(row(13), "ACCESS DENIED");
        EXPECT_EQ(cell(13, 1).fg, 9);
        // Only the first line of the message blinks.
        EXPECT_TRUE(cell(13, 1).blink);
        EXPECT_EQ(row(14), "PRESS ENTER TO RETURN TO MAIN MENU...");
        EXPECT_FALSE(cell(14, 1).blink);
        expectBookUnchanged();
    }
}

// An empty password still makes a digest line, so the file asks for a password and takes Enter
// alone as the right one.
TEST_F(LoadPhoneBookTest, EmptyPasswordOpensWithEnterAlone) {
    dir().write("SAFE.FON", bookFile(makePasswordLine("").value(), {"Open"}));
    load("safe<Enter><Enter> ");
    EXPECT_EQ(book().entry(1).company, "Open");
}

TEST_F(LoadPhoneBookTest, PlainPasswordOfAnEarlierFile) {
    // Here the first line of the file is the password itself, not a digest. It is compared with
    // regard to case, so "secret" is denied and "Secret" opens the file.
    dir().write("OLD.FON", bookFile("Secret", {"Old Co"}));
    load("old<Enter>secret<Enter> ");
    EXPECT_EQ(row(13), "ACCESS DENIED");
    expectBookUnchanged();

    load("old<Enter>Secret<Enter> ");
    EXPECT_EQ(book().entry(1).company, "Old Co");
    // The password is kept for the book as a digest, never as it stands.
    EXPECT_NE(state().loadedPasswordLine.view(), "Secret");
    EXPECT_TRUE(isDigestLine(state().loadedPasswordLine.view()));
    EXPECT_TRUE(passwordMatches(state().loadedPasswordLine.view(), "Secret"));
}

// The book holds 100 entries: a larger file loads its first 100 and says
// how many it holds, so that nobody saves it back unaware of the rest.
TEST_F(LoadPhoneBookTest, AFileOfMoreThanAHundredEntriesSaysWhatWasLeftOut) {
    struct Case {
        int entries;
        std::string tail;  // lines after the whole entries
        const char* holds;
    };
    // The second case ends with two lines of an entry that was never completed. They count as one
    // more entry, 100 + 1 = 101, so the user is told of them too.
    const Case cases[] = {
        {150, "", "THE FILE HOLDS 150 ENTRIES. ONLY THE FIRST 100 WERE LOADED."},
        {100, "cut\r\nshort\r\n", "THE FILE HOLDS 101 ENTRIES. ONLY THE FIRST 100 WERE LOADED."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holds);
        std::string bytes = "NOPASSWORD\r\n";
        for (int p = 1; p <= c.entries; ++p) {
            // Each entry is its company line and nine blank ones, ten line ends in all.
            bytes += "entry " + std::to_string(p) + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
        }
        dir().write("BIG.FON", bytes + c.tail);
        EXPECT_EQ(load("big<Enter> "), Destination::MainMenu);
        const int r = rowStarting("THE FILE HOLDS");
        ASSERT_NE(r, 0);
        EXPECT_EQ(row(r), c.holds);
        EXPECT_EQ(cell(r, 1).fg, 9);
        EXPECT_EQ(row(r + 1), "PRESS ANY KEY TO RETURN TO MAIN MENU...");
        // The count takes the place of the success message, so the user cannot take the load for a
        // complete one.
        EXPECT_FALSE(screenShows("FILE SUCCESSFULLY LOADED"));
        ASSERT_EQ(book().entryCount(), 100);
        EXPECT_EQ(book().entry(100).company, "entry 100");
        EXPECT_FALSE(state().bookChanged);
    }
}

// The limit itself: 100 entries fit the book, nothing is left out, and the usual message appears.
TEST_F(LoadPhoneBookTest, AFileOfExactlyAHundredEntriesLoadsWhole) {
    std::string bytes = "NOPASSWORD\r\n";
    for (int p = 1; p <= 100; ++p) bytes += "entry\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    dir().write("FULL.FON", bytes);
    load("full<Enter> ");
    EXPECT_TRUE(screenShows("FILE SUCCESSFULLY LOADED."));
    EXPECT_EQ(book().entryCount(), 100);
}

TEST_F(LoadPhoneBookTest, NoScratchFileIsWrittenAndTheUsersOwnStays) {
    dir().write("MYBOOK.FON", bookFile("NOPASSWORD", {"Acme"}));
    load("mybook<Enter> ");
    load("nothere<Enter> ");
    // Both spellings are tried because a file system may tell them apart. By now one load has
    // succeeded and one has found no file.
    EXPECT_FALSE(dir().exists("DIRLIST.TXT"));
    EXPECT_FALSE(dir().exists("dirlist.txt"));

    // A file of the user's under that name must outlast both a full load and one ended at the
    // prompt.
    dir().write("DIRLIST.TXT", "the user's own notes\r\n");
    load("mybook<Enter> ");
    load("<Enter>");
    EXPECT_EQ(dir().read("DIRLIST.TXT"), "the user's own notes\r\n");
}

}  // namespace
}  // namespace telidx::book_files
