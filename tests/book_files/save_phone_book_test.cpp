// The save dialogue through the screens: the name, the password question,
// the hidden password, the file on disk and the message.
#include "book_files/save_phone_book.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "phonebook/password.h"
#include "phonebook/text_lines.h"
#include "support/file_modes.h"
#include "support/scenario.h"

namespace telidx::book_files {
namespace {

using phonebook::isDigestLine;
using phonebook::isWrittenText;
using phonebook::makePasswordLine;
using phonebook::passwordMatches;

using screen_kit::Destination;

// It has no comma, which the line input would refuse, and it mixes capitals and small letters.
constexpr std::string_view kPassword = "Zebra-Crossing-42";

// Each test starts with one entry, marked as changed, on a screen in colour 13. That colour is
// neither the 0 of the hidden input nor a likely leftover, so a message shows whether the screen's
// own colours were put back after the password.
class SavePhoneBookTest : public testing::ScenarioTest {
  protected:
    SavePhoneBookTest() {
        console().setColor(13, 0);
        addEntry({"Acme", "Ann", "Lee"});
        state().bookChanged = true;
    }

    // Unlike its counterpart in the load tests, this does not check that all keys were taken.
    // Tests that depend on it look at keysLeft themselves.
    Destination save(std::string_view script) {
        keys(script);
        return savePhoneBook(state());
    }

    // The password line without its line end, or the whole file when it has none.
    std::string firstLine(std::string_view fileName) const {
        const std::string bytes = dir().read(fileName);
        return bytes.substr(0, bytes.find("\r\n"));
    }

    bool screenShows(std::string_view text) const {
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            if (screen().rowText(r).find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(SavePhoneBookTest, AnswersThatDoNotProtect) {
    // Enter alone counts as no.
    for (const char* answer : {"N", "no", ""}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(save(std::string("Book<Enter>") + answer + "<Enter> "), Destination::MainMenu);
        EXPECT_EQ(dir().read("Book.FON"),
                  "NOPASSWORD\r\nAcme\r\nAnn\r\nLee\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
        EXPECT_EQ(row(1), "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: Book");
        // The question is 43 characters long with its closing blank, so the answer begins in
        // column 44.
        EXPECT_EQ(text(2, 1, 43), "DO YOU WANT TO PASSWORD PROTECT THIS FILE? ");
        // The answer is padded to three columns: "N" must be followed by two blanks, and the empty
        // answer must leave all three blank, with nothing over from the "no" of the round before.
        EXPECT_EQ(text(2, 44, 3), (std::string(answer) + "   ").substr(0, 3));
        EXPECT_EQ(row(5), "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
        EXPECT_EQ(cell(5, 1).fg, 13);
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_FALSE(state().bookChanged);
        EXPECT_EQ(state().loadedPasswordLine.view(), "NOPASSWORD");
        // The save has just cleared the flag, and the next round must see it cleared anew.
        state().bookChanged = true;
    }
}

TEST_F(SavePhoneBookTest, AnswersThatProtect) {
    // An answer that begins with Y protects the file, in either case and whatever follows.
    for (const char* answer : {"YES", "y", "Yes please"}) {
        SCOPED_TRACE(answer);
        save(std::string("Book<Enter>") + answer + "<Enter>" + std::string(kPassword) + "<Enter> ");
        EXPECT_EQ(row(3), "INPUT PASSWORD YOU WANT TO USE. NOTE THAT PASSWORD WILL NOT ECHO.");
        // Two rows lower than for an unprotected save, because the password prompt and its field
        // take rows 3 and 4.
        EXPECT_EQ(row(7), "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
        const std::string line = firstLine("Book.FON");
        EXPECT_TRUE(isDigestLine(line)) << line;
        EXPECT_TRUE(passwordMatches(line, kPassword));
        EXPECT_EQ(dir().read("Book.FON").find(kPassword), std::string::npos);
        // The state keeps the very line that was written, so the book in memory and its file go by
        // the same digest.
        EXPECT_EQ(state().loadedPasswordLine.view(), line);
        EXPECT_FALSE(screenShows(kPassword));
    }
}

TEST_F(SavePhoneBookTest, PasswordIsNeverInTheScreenModelWhileTyped) {
    keys("Book<Enter>y<Enter>");
    // No <Enter> follows, so the dialogue is still reading the password when the screen is
    // checked.
    keys(kPassword);
    runUntilKeysRunOut([&] { savePhoneBook(state()); });
    // Only the opening bracket can be read on the row. The characters typed after it come out as
    // blanks.
    EXPECT_EQ(row(4), "[");
    EXPECT_EQ(cell(4, 2).fg, 0);
    EXPECT_EQ(cell(4, 2).bg, 0);
    EXPECT_FALSE(screenShows("Zebra"));
    for (int r = 1; r <= console::Screen::kRows; ++r) {
        EXPECT_EQ(terminal().lastPresented().rowText(r).find("Zebra"), std::string::npos);
    }
}

// A password the line input refuses is told in the save screen's colours,
// so that the user sees it, and asked again hidden: no file is saved with
// the empty password of an Enter pressed at an invisible prompt.
TEST_F(SavePhoneBookTest, ARefusedPasswordIsToldReadablyAndAskedAgainHidden) {
    // The comma gets the first password refused, and the keys run out in the middle of the second.
    keys("Book<Enter>y<Enter>pass,word<Enter>Zeb");
    runUntilKeysRunOut([&] { savePhoneBook(state()); });
    EXPECT_EQ(row(5), "Redo from start");
    EXPECT_EQ(cell(5, 1).fg, 13);
    EXPECT_EQ(cell(5, 1).bg, 0);
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(cell(6, 1).fg, 0);
    EXPECT_EQ(cell(6, 1).bg, 0);
    EXPECT_EQ(console().cursorRow(), 6);
    // The repeated input starts at column 1, so after the three characters of "Zeb" the cursor
    // stands on column 4.
    EXPECT_EQ(console().cursorColumn(), 4);
    // Nothing may be written while the password is still being asked for.
    EXPECT_FALSE(dir().exists("Book.FON"));
    for (const std::string_view secret : {"pass", "word", "Zeb"}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(screenShows(secret));
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            EXPECT_EQ(terminal().lastPresented().rowText(r).find(secret), std::string::npos);
        }
    }

    save(std::string("Book<Enter>y<Enter>pass,word<Enter>") + std::string(kPassword) + "<Enter> ");
    const std::string line = firstLine("Book.FON");
    EXPECT_TRUE(passwordMatches(line, kPassword));
    EXPECT_EQ(row(5), "Redo from start");
    // Row 7 of a plain protected save, plus one row for the refusal and one for the second input.
    EXPECT_EQ(row(9), "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    EXPECT_EQ(cell(9, 1).fg, 13);
    EXPECT_FALSE(screenShows(kPassword));
}

// An empty password is not the same as none: the first line is a digest that the empty password
// opens, not NOPASSWORD.
TEST_F(SavePhoneBookTest, EmptyPasswordProtects) {
    save("Book<Enter>y<Enter><Enter> ");
    const std::string line = firstLine("Book.FON");
    EXPECT_TRUE(isDigestLine(line));
    EXPECT_TRUE(passwordMatches(line, ""));
}

// The answer of the latest save alone decides: saying no to a file that was protected writes it,
// and the state, back to NOPASSWORD.
TEST_F(SavePhoneBookTest, EachSaveDecidesAnew) {
    save("Book<Enter>yes<Enter>pw<Enter> ");
    ASSERT_TRUE(isDigestLine(firstLine("Book.FON")));
    save("Book<Enter>no<Enter> ");
    EXPECT_EQ(firstLine("Book.FON"), "NOPASSWORD");
    EXPECT_EQ(state().loadedPasswordLine.view(), "NOPASSWORD");
}

// Enter alone leaves the dialogue before the password question. There is no closing message, so
// the script needs no further key, and the book stays marked as changed.
TEST_F(SavePhoneBookTest, EmptyNameReturnsAtOnce) {
    EXPECT_EQ(save("<Enter>"), Destination::MainMenu);
    EXPECT_TRUE(std::filesystem::is_empty(dir().path()));
    EXPECT_EQ(row(1), "ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION:");
    EXPECT_EQ(row(2), "");
    EXPECT_TRUE(state().bookChanged);
}

TEST_F(SavePhoneBookTest, NameIsUsedAsTyped) {
    // The shortest and the longest length allowed, one and eight characters, and a name with other
    // signs. The letters keep their case on disk and only .FON is added.
    for (const char* name : {"MyBook", "a", "abcdefgh", "my-book!"}) {
        SCOPED_TRACE(name);
        save(std::string(name) + "<Enter><Enter> ");
        EXPECT_TRUE(dir().exists(std::string(name) + ".FON"));
        EXPECT_EQ(row(5), "FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    }
}

// The load finds a file by its name in the listing's eight columns: a name
// it could never find is refused before the password question, and nothing
// is written anywhere.
TEST_F(SavePhoneBookTest, NamesTheLoadCouldNeverFindAreRefused) {
    // Where "../name" would end up if it were taken as a path: beside the test folder, not in it.
    const std::filesystem::path outside = dir().path().parent_path() / "name.FON";
    // Too long by one character, with a blank, with a dot, with either path separator, and with a
    // comma. The last is typed in quotes so that the line input lets the comma through to the name
    // check.
    for (const char* name : {"addresses", "my book", "my Book.v2", "book.fon", "../name",
                             "sub/name", "a\\b", "\"a,b\""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(save(std::string(name) + "<Enter> "), Destination::MainMenu);
        EXPECT_EQ(row(2), "");
        EXPECT_EQ(row(4), "FILE COULD NOT BE SAVED");
        EXPECT_EQ(row(5), "A NAME IS 1 TO 8 CHARACTERS WITHOUT BLANKS, DOTS, COMMAS, / OR \\");
        EXPECT_EQ(row(6), "PRESS ANY KEY TO RETURN TO MAIN MENU...");
        // The script holds only the name and the key for the message, so a password question would
        // have shown up as a different screen.
        EXPECT_EQ(terminal().keysLeft(), 0u);
        EXPECT_TRUE(std::filesystem::is_empty(dir().path()));
        EXPECT_FALSE(std::filesystem::exists(outside));
        EXPECT_TRUE(state().bookChanged);
    }
}

TEST_F(SavePhoneBookTest, UnwritableFileSaysWhyAndChangesNothing) {
    dir().write("Book.FON", "NOPASSWORD\r\n");
    const phonebook::PhoneBook before = book();
    // The state now points to a folder that does not exist, so the save fails only when it comes
    // to write, after the name and the answer were accepted.
    state().directory = platform::Directory(dir() / "nodir");
    EXPECT_EQ(save("Book<Enter>n<Enter> "), Destination::MainMenu);
    EXPECT_EQ(row(5), "FILE COULD NOT BE SAVED");
    // The system's own reason for the failure, in capitals.
    EXPECT_EQ(row(6), "NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(row(7), "PRESS ANY KEY TO RETURN TO MAIN MENU...");
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entryCount(), before.entryCount());
    EXPECT_EQ(book().entry(1), before.entry(1));
    EXPECT_TRUE(state().bookChanged);
    // The earlier file in the real folder keeps its bytes.
    EXPECT_EQ(dir().read("Book.FON"), "NOPASSWORD\r\n");
}

// Another user leaves a link to the victim's shell profile in a shared
// folder (mode 1777); the victim saves under that name, in the letters of
// the link or in others.
TEST_F(SavePhoneBookTest, AnotherUsersLinkInASharedDirectoryIsNotFollowed) {
    // Only root may give the link to another owner, so the test is skipped for other users.
    if (!testing::isRoot()) GTEST_SKIP() << "giving a link to another user needs root";
    const std::filesystem::path profile = dir() / "home" / ".profile";
    std::filesystem::create_directory(dir() / "home");
    dir().write("home/.profile", "PATH=/bin\n");
    // Everyone may create files here, but the sticky bit lets only the owner of a file, of the
    // folder, or root remove or rename it, as in /tmp.
    ASSERT_EQ(::chmod(dir().path().c_str(), 01777), 0);

    struct Case {
        const char* link;
        const char* typed;
        const char* reason;
    };
    // MYDEPT would be written as MYDEPT.FON, which meets the link mydept.fon only when case is
    // ignored. The name mydept gives exactly mydept.FON, so there the owner of the link is the
    // reason for the refusal.
    for (const Case& c :
         {Case{"mydept.fon", "MYDEPT", "THAT NAME IS A LINK SPELLED IN OTHER LETTERS"},
          Case{"mydept.FON", "mydept", "THAT NAME IS ANOTHER USER'S LINK IN A SHARED DIRECTORY"}}) {
        SCOPED_TRACE(c.typed);
        const std::filesystem::path link = dir() / c.link;
        ASSERT_EQ(::symlink(profile.c_str(), link.c_str()), 0);
        // lchown changes the owner of the link itself, where chown would follow it to the profile.
        ASSERT_EQ(::lchown(link.c_str(), testing::kNobody, testing::kNoGroup), 0);
        EXPECT_EQ(save(std::string(c.typed) + "<Enter>n<Enter> "), Destination::MainMenu);
        EXPECT_EQ(row(5), "FILE COULD NOT BE SAVED");
        EXPECT_EQ(row(6), c.reason);
        EXPECT_EQ(row(7), "PRESS ANY KEY TO RETURN TO MAIN MENU...");
        EXPECT_EQ(dir().read("home/.profile"), "PATH=/bin\n");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_TRUE(state().bookChanged);
        // Without this the second round would find the first link too, which differs from its name
        // only in case, and could be refused for the wrong reason.
        std::filesystem::remove(link);
    }
}

TEST_F(SavePhoneBookTest, AProtectedBookIsReadableByItsOwnerAlone) {
    // With this umask an ordinary new file gets 0666 less 022, which is 0644, so the 0600 of the
    // protected one must come from the save itself.
    const testing::ScopedUmask umask(022);
    save("Safe<Enter>y<Enter>" + std::string(kPassword) + "<Enter> ");
    EXPECT_EQ(testing::modeOf(dir() / "Safe.FON"), 0600u);
    save("Open<Enter>n<Enter> ");
    EXPECT_EQ(testing::modeOf(dir() / "Open.FON"), 0644u);
    // A file the user gave a mode of their own keeps it.
    ASSERT_EQ(::chmod((dir() / "Open.FON").c_str(), 0640), 0);
    save("Open<Enter>y<Enter>" + std::string(kPassword) + "<Enter> ");
    EXPECT_EQ(testing::modeOf(dir() / "Open.FON"), 0640u);
    // The content was replaced by the protected book, so the mode of 0640 was kept through a real
    // save.
    EXPECT_TRUE(isDigestLine(firstLine("Open.FON")));
}

}  // namespace
}  // namespace telidx::book_files
