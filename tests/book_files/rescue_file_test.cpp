// An unsaved book survives in SAVEDnnn.FON whatever would drop it, and the
// next start tells of a rescue noted for it.
#include "book_files/rescue_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "phonebook/password.h"
#include "support/file_modes.h"
#include "support/scenario.h"
#include "support/temp_dir.h"

namespace telidx::book_files {
namespace {

class RescueFileTest : public testing::ScenarioTest {};

// The book has an entry but bookChanged is not set: the flag decides whether there is anything to
// rescue, not the contents.
TEST_F(RescueFileTest, UnchangedBookWritesNothing) {
    addEntry({"ACME"});
    const Rescue save = saveUnsavedBook(state());
    EXPECT_EQ(save.outcome, Rescue::Outcome::NothingToSave);
    EXPECT_EQ(describe(save), "");
    EXPECT_FALSE(dir().exists("SAVED001.FON"));
}

TEST_F(RescueFileTest, TakesTheFirstFreeNumberAndNeverAnExistingFile) {
    dir().write("SAVED001.FON", "keep me");
    // A number counts as taken whatever the case of the letters, so with 001 and 002 in use the
    // first free one is 003.
    dir().write("saved002.fon", "me too");
    addEntry({"ACME", "Ann", "Lee"});
    state().bookChanged = true;
    const Rescue save = saveUnsavedBook(state());
    EXPECT_EQ(save.outcome, Rescue::Outcome::Saved);
    EXPECT_EQ(describe(save), "TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO SAVED003.FON");
    EXPECT_EQ(dir().read("SAVED001.FON"), "keep me");
    EXPECT_EQ(dir().read("saved002.fon"), "me too");
    // The password line, then the ten lines of the entry: three filled and seven blank.
    EXPECT_EQ(dir().read("SAVED003.FON"),
              "NOPASSWORD\r\nACME\r\nAnn\r\nLee\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    // With the flag cleared, a second rescue of the same book would find nothing to save.
    EXPECT_FALSE(state().bookChanged);
}

TEST_F(RescueFileTest, ABookFromAProtectedFileKeepsItsPassword) {
    // Stands in for a load from a protected file: the rescue takes its first line from the
    // password line held in the state.
    state().keepPasswordLine(phonebook::makePasswordLine("sesame").value());
    state().bookChanged = true;
    ASSERT_EQ(saveUnsavedBook(state()).fileName, "SAVED001.FON");
    const std::string saved = dir().read("SAVED001.FON");
    // The password line is everything before the first line end.
    const std::string line = saved.substr(0, saved.find("\r\n"));
    // A digest that opens with the password and no other: "NOPASSWORD" would
    // open with anything.
    EXPECT_TRUE(phonebook::isDigestLine(line)) << line;
    EXPECT_TRUE(phonebook::passwordMatches(line, "sesame"));
    EXPECT_FALSE(phonebook::passwordMatches(line, "Sesame"));
    // The plain password must not stand anywhere in the file, not only not in its first line.
    EXPECT_EQ(saved.find("sesame"), std::string::npos);
}

TEST_F(RescueFileTest, AFailedSaveSaysWhy) {
    addEntry({"ACME"});
    state().bookChanged = true;
    std::filesystem::remove_all(dir().path());  // nowhere left to write
    const Rescue save = saveUnsavedBook(state());
    EXPECT_EQ(save.outcome, Rescue::Outcome::Failed);
    EXPECT_TRUE(describe(save).starts_with("TELIDX: THE UNSAVED PHONE BOOK COULD NOT BE SAVED: "))
        << describe(save);
    // The flag stays set after a failure, so the book still counts as unsaved.
    EXPECT_TRUE(state().bookChanged);
}

// A closing terminal window with several tabs ends every TELIDX in it at
// once: each book must get a file of its own, and each program must name
// the file that holds its book.
TEST_F(RescueFileTest, ProgramsEndedTogetherEachGetAFileOfTheirOwn) {
    constexpr int kPrograms = 8;
    // Two pipes: start holds the children back until all of them exist, results brings back the
    // file name each one reports.
    int start[2];
    int results[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    for (int program = 1; program <= kPrograms; ++program) {
        // A child has its own copy of the book and the state but shares the folder on disk, which
        // is where the programs compete. It leaves through _exit, so it runs neither the fixture's
        // destructors nor any further test.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child != 0) continue;
        ::close(start[1]);
        addEntry({"Book of program " + std::to_string(program)});
        state().bookChanged = true;
        char go = 0;
        // No byte is ever sent. The read returns at the end of the pipe, which comes once the
        // parent and every child have closed their write ends. That is why each child closes its
        // own copy first: one left open would keep them all waiting.
        [[maybe_unused]] const ssize_t released = ::read(start[0], &go, 1);  // all start at once
        const Rescue save = saveUnsavedBook(state());
        // One short line in a single write, so the lines of different children do not mix in the
        // pipe.
        const std::string line = std::to_string(program) + " " + save.fileName + "\n";
        const bool told =
            ::write(results[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        ::_exit(save.outcome == Rescue::Outcome::Saved && told ? 0 : 1);
    }
    ::close(start[0]);
    ::close(start[1]);  // releases them
    ::close(results[1]);
    // All children are waited for before anything is read. Eight short lines fit in the pipe, so
    // no child blocks on its write meanwhile.
    for (int program = 1; program <= kPrograms; ++program) {
        int status = 0;
        ASSERT_GT(::wait(&status), 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Every write end is closed by now, the parent's own included, so reading stops after the last
    // line instead of waiting for more.
    std::FILE* said = ::fdopen(results[0], "r");
    ASSERT_NE(said, nullptr);
    std::map<int, std::string> fileOf;
    int program = 0;
    char name[32];
    while (std::fscanf(said, "%d %31s", &program, name) == 2) fileOf[program] = name;
    std::fclose(said);

    ASSERT_EQ(fileOf.size(), static_cast<std::size_t>(kPrograms));
    // A set keeps equal names once, so two programs that named the same file would leave fewer
    // than eight.
    std::set<std::string> names;
    for (const auto& [number, file] : fileOf) {
        SCOPED_TRACE(file);
        names.insert(file);
        // The line ends on both sides make the company match as a whole line.
        EXPECT_NE(dir().read(file).find("\r\nBook of program " + std::to_string(number) + "\r\n"),
                  std::string::npos)
            << "the file does not hold the book of the program that named it";
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kPrograms)) << "two programs named one file";
}

TEST_F(RescueFileTest, ADanglingLinkCountsAsTaken) {
    for (const char* link : {"SAVED001.FON", "saved002.fon"}) {
        // The folder "nowhere" does not exist, so a check that follows the link would take the
        // name for free.
        ASSERT_EQ(::symlink((dir() / "nowhere" / "book").c_str(), (dir() / link).c_str()), 0);
    }
    addEntry({"ACME"});
    state().bookChanged = true;
    const Rescue save = saveUnsavedBook(state());
    EXPECT_EQ(save.outcome, Rescue::Outcome::Saved);
    EXPECT_EQ(save.fileName, "SAVED003.FON");
    EXPECT_TRUE(std::filesystem::is_symlink(dir() / "SAVED001.FON"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir() / "saved002.fon"));
    // Nothing may have been created through the links either.
    EXPECT_FALSE(std::filesystem::exists(dir() / "nowhere"));
}

TEST_F(RescueFileTest, ABookFromAProtectedFileIsSavedForItsOwnerAlone) {
    // Fixes the mode of an ordinary new file at 0666 less 022, which is 0644, whatever the umask
    // of the shell that runs the tests.
    const testing::ScopedUmask umask(022);
    struct Case {
        std::string passwordLine;
        mode_t mode;
    };
    // Any password line other than NOPASSWORD makes the file private, a plain one as much as a
    // digest.
    const Case cases[] = {
        {phonebook::makePasswordLine("sesame").value(), 0600},
        {"an earlier file's plain password", 0600},
        {"NOPASSWORD", 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passwordLine);
        state().keepPasswordLine(c.passwordLine);
        // Set again in each round, since the save before it cleared the flag. Each round then
        // writes a new numbered file, so the mode seen is one given at creation.
        state().bookChanged = true;
        const std::string name = saveUnsavedBook(state()).fileName;
        EXPECT_EQ(testing::modeOf(dir() / name), c.mode);
    }
}

// A rescue noted for the next start is told once, naming what is still there.
TEST_F(RescueFileTest, ANotedRescueIsToldOnceByTheNextStart) {
    struct Case {
        const char* what;
        std::vector<std::string> noted;
        std::vector<std::string> files;
        std::optional<std::string> notice;
    };
    // The names noted as 003, 001, 002 are told as a range from the lowest to the highest. Files
    // removed since are left out, and if none remains there is no notice at all.
    const std::vector<Case> cases{
        {"nothing noted", {}, {}, std::nullopt},
        {"one",
         {"SAVED001.FON"},
         {"SAVED001.FON"},
         "THE BOOK LEFT UNSAVED LAST TIME IS IN SAVED001.FON: LOAD IT AS SAVED001"},
        {"several, in order",
         {"SAVED003.FON", "SAVED001.FON", "SAVED002.FON"},
         {"SAVED001.FON", "SAVED002.FON", "SAVED003.FON"},
         "3 BOOKS LEFT UNSAVED LAST TIME ARE IN SAVED001.FON TO SAVED003.FON: LOAD THEM"},
        {"one removed since",
         {"SAVED001.FON", "SAVED002.FON"},
         {"SAVED002.FON"},
         "THE BOOK LEFT UNSAVED LAST TIME IS IN SAVED002.FON: LOAD IT AS SAVED002"},
        {"all removed since", {"SAVED001.FON"}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that no note or file carries over from the one before.
        const testing::TempDir folder;
        const platform::Directory directory(folder.path());
        for (const std::string& name : c.files) folder.write(name, "NOPASSWORD\r\n");
        for (const std::string& name : c.noted) noteForNextStart(directory, name);
        EXPECT_EQ(takeRescueNotice(directory), c.notice);
        // Taking the notice uses up the note, so the second call finds none.
        EXPECT_EQ(takeRescueNotice(directory), std::nullopt) << "told twice";
        // The note is no file of the user's: no listing shows it.
        EXPECT_EQ(directory.listing("*.*", platform::ListingForm::Bare).find("TELIDX"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace telidx::book_files
