// Faults on real files: a write that the system refuses partway (a file
// size limit), files cut short, files of bytes no program of ours writes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>
#include <string>

#include "book_files/load_phone_book.h"
#include "book_files/save_phone_book.h"
#include "macros/macro_files.h"
#include "macros/macro_screen.h"
#include "phonebook/password.h"
#include "phonebook/text_lines.h"
#include "support/scenario.h"

namespace telidx::app {
namespace {

using book_files::loadPhoneBook;
using book_files::savePhoneBook;
using macros::defineMacro;
using macros::loadMacros;
using macros::saveMacros;

using phonebook::isDigestLine;
using phonebook::isWrittenText;
using phonebook::makePasswordLine;
using phonebook::passwordMatches;

class FileFaultsTest : public testing::ScenarioTest {
  protected:
    // Runs the check in a child process whose files may not grow beyond
    // limit bytes (the write then fails with EFBIG instead of a signal);
    // true when the child's check held.
    static bool holdsUnderFileSizeLimit(rlim_t limit, const std::function<bool()>& check) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{limit, limit};
            const bool held = ::setrlimit(RLIMIT_FSIZE, &small) == 0 && check();
            ::_exit(held ? 0 : 1);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    bool rowIs(int r, std::string_view text) const { return row(r) == text; }

    void fillBook(int entries) {
        for (int p = 1; p <= entries; ++p) {
            addEntry({"Company number " + std::to_string(p), "First", "Last", "Title",
                      "Some address", "City", "ST", "12345", "555-0100", "comment"});
        }
    }

    // The first row that starts with the text, 0 when none does.
    int rowStarting(std::string_view text) const {
        for (int r = 1; r <= console::Screen::kRows; ++r) {
            if (row(r).starts_with(text)) return r;
        }
        return 0;
    }
};

TEST_F(FileFaultsTest, SaveThatCannotBeWrittenLeavesTheOldFileAndTheBook) {
    const std::string old = "NOPASSWORD\r\nOld\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    dir().write("BOOK.FON", old);
    fillBook(40);
    state().bookChanged = true;
    keys("BOOK<Enter>n<Enter> ");
    EXPECT_TRUE(holdsUnderFileSizeLimit(1024, [&] {
        savePhoneBook(state());
        return rowIs(5, "FILE COULD NOT BE SAVED") && rowIs(6, "THE FILE IS TOO LARGE") &&
               rowIs(7, "PRESS ANY KEY TO RETURN TO MAIN MENU...") && book().entryCount() == 40 &&
               book().entry(40).company == "Company number 40" && state().bookChanged;
    }));
    EXPECT_EQ(dir().read("BOOK.FON"), old);
    // No temporary file is left behind either.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir().path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(FileFaultsTest, MacroSaveThatCannotBeWrittenLeavesTheOldFile) {
    dir().write("KEYS.MAC", "old\r\n");
    for (int k = 1; k <= 10; ++k) defineMacro(console(), k, "fifteen chars!!");
    keys("KEYS<Enter> ");
    EXPECT_TRUE(holdsUnderFileSizeLimit(64, [&] {
        const bool back = saveMacros(state()) == screen_kit::Destination::MacroScreen;
        return back && rowIs(6, "FILE COULD NOT BE SAVED") && rowIs(7, "THE FILE IS TOO LARGE") &&
               rowIs(8, "PRESS ANY KEY TO RETURN TO MACRO MENU...") &&
               console().keyMacros()[9] == "fifteen chars!!";
    }));
    EXPECT_EQ(dir().read("KEYS.MAC"), "old\r\n");
}

TEST_F(FileFaultsTest, TruncatedFileLoadsWhatItHolds) {
    std::string bytes = "NOPASSWORD\r\n";
    for (const char* company : {"One", "Two"}) {
        bytes += std::string(company) + "\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\n";
    }
    bytes += "Three\r\nFirst\r\nLa";
    dir().write("CUT.FON", bytes);
    addEntry({"Before"});
    state().bookChanged = true;
    keys("cut<Enter> ");
    loadPhoneBook(state());
    EXPECT_EQ(row(11), "FILE INCOMPLETE: 3 ENTRIES READ. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    ASSERT_EQ(book().entryCount(), 3);
    EXPECT_EQ(book().entry(2).comment, "i");
    EXPECT_EQ(book().entry(3).company, "Three");
    EXPECT_EQ(book().entry(3).lastName, "La");
    EXPECT_EQ(book().entry(3).title, "");
    EXPECT_EQ(book().entry(3).comment, "");
    EXPECT_FALSE(state().bookChanged);
}

// Whatever follows a password line is field text up to the end-of-file mark
// (26): a file of random bytes loads as entries, and the book it gives is
// saved and loaded back unchanged.
TEST_F(FileFaultsTest, RandomBytesAfterThePasswordLineLoadAsFieldText) {
    std::mt19937 random(20240601);
    std::string bytes = "NOPASSWORD\r\nGood\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>(random() & 0xFF));
    dir().write("NOISE.FON", bytes);
    keys("noise<Enter> ");
    loadPhoneBook(state());
    ASSERT_GE(book().entryCount(), 2);
    EXPECT_EQ(book().entry(1).company, "Good");
    const phonebook::PhoneBook loaded = book();

    keys("copy<Enter>n<Enter> ");
    savePhoneBook(state());
    addEntry({"changed"});
    keys("copy<Enter> ");
    loadPhoneBook(state());
    EXPECT_NE(rowStarting("FILE SUCCESSFULLY LOADED."), 0);
    ASSERT_EQ(book().entryCount(), loaded.entryCount());
    for (int p = 1; p <= loaded.entryCount(); ++p) EXPECT_EQ(book().entry(p), loaded.entry(p)) << p;
}

// A complete file with control bytes in its fields loads whole, even over a
// book of unsaved entries, and each field is the bytes the file holds.
TEST_F(FileFaultsTest, ControlBytesInFieldsLoadAsTheyStand) {
    fillBook(12);
    state().bookChanged = true;
    const std::string first = "\x1b[2JAcme \x07\x03";
    const std::string comment = std::string("\0\x01\x1f", 3);
    dir().write("GLYPHS.FON", "NOPASSWORD\r\n" + first +
                                  "\r\nAnn\r\nLee\r\n\r\n\r\n\r\n\r\n\r\n555\r\n" + comment +
                                  "\r\nBolt\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    keys("glyphs<Enter> ");
    loadPhoneBook(state());
    EXPECT_EQ(row(11), "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    ASSERT_EQ(book().entryCount(), 2);
    EXPECT_EQ(book().entry(1).company, first);
    EXPECT_EQ(book().entry(1).comment, comment);
    EXPECT_EQ(book().entry(2).company, "Bolt");
    EXPECT_FALSE(state().bookChanged);
}

TEST_F(FileFaultsTest, FilesThatCannotBeReadLeaveTheBook) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    std::mt19937 random(7);
    std::string binary =
        "\x7f"
        "ELF\x02\x01\x01";
    for (int i = 0; i < 2048; ++i) binary.push_back(static_cast<char>(random() & 0xFF));
    const Case cases[] = {
        {"EMPTY", "", "THE FILE IS EMPTY"},
        {"BINARY", binary, "THE FILE IS NOT A PHONE BOOK FILE"},
    };
    addEntry({"Before"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir().write(std::string(c.name) + ".FON", c.bytes);
        keys(std::string(c.name) + "<Enter> ");
        EXPECT_EQ(loadPhoneBook(state()), screen_kit::Destination::MainMenu);
        const int r = rowStarting("FILE COULD NOT BE LOADED");
        ASSERT_NE(r, 0);
        EXPECT_EQ(row(r + 1), c.reason);
        EXPECT_EQ(row(r + 2), "PRESS ANY KEY TO RETURN TO MAIN MENU...");
        EXPECT_EQ(book().entryCount(), 1);
        EXPECT_EQ(book().entry(1).company, "Before");
    }
}

// No line input makes a line of more than 255 characters: a file holding
// one among the lines to be read is no macro file.
TEST_F(FileFaultsTest, MacroFileOfForeignBytesChangesNoKey) {
    defineMacro(console(), 1, "kept");
    std::mt19937 random(11);
    std::string binary = "new\r\n";
    for (int i = 0; i < 1024; ++i) binary.push_back(static_cast<char>('!' + random() % 90));
    dir().write("BAD.MAC", binary + "\r\n");
    keys("bad.mac<Enter> ");
    loadMacros(state());
    EXPECT_EQ(row(24), "FILE COULD NOT BE LOADED: THE FILE IS NOT A MACRO FILE");
    EXPECT_EQ(row(25), "PRESS ANY KEY TO RETURN TO MACRO MENU...");
    EXPECT_EQ(console().keyMacros()[0], "kept");
    EXPECT_EQ(console().keyMacros()[1], "");
}

// Macro texts are read by the same rule as fields: control bytes are text.
TEST_F(FileFaultsTest, ControlBytesInAMacroFileLoadAsText) {
    defineMacro(console(), 3, "kept");
    dir().write("GLYPHS.MAC", std::string("new\r\nte\0xt\x03\r\n", 12));
    keys("glyphs.mac<Enter> ");
    loadMacros(state());
    EXPECT_EQ(row(25), "FILE LOADED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
    EXPECT_EQ(console().keyMacros()[0], "new");
    EXPECT_EQ(console().keyMacros()[1], std::string("te\0xt\x03", 6));
    EXPECT_EQ(console().keyMacros()[2], "kept");
}

}  // namespace
}  // namespace telidx::app
