// TELIDX's top level: whatever ends the screens (the user quitting, a
// termination signal, an exception of any kind) gives its exit status, an
// unsaved book goes to SAVEDnnn.FON (when the user quits or loads another
// book over it too), the terminal is finished with the last screen left,
// and the failure and the saves are told on standard error after it. A
// save after a window closed is told by the next start as well.
#include "telidx/telidx_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "book_files/rescue_file.h"
#include "process/exit_status.h"
#include "process/text_output.h"
#include "support/scenario.h"
#include "telidx/dispatcher.h"

namespace telidx::app {
namespace {

constexpr std::string_view kSavedLine =
    "TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO SAVED001.FON\n";
constexpr std::string_view kSavedBook =
    "NOPASSWORD\r\nACME\r\nAnn\r\nLee\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";

class TelidxProgramTest : public testing::ScenarioTest {
  protected:
    // A book of one entry typed and not saved, then body.
    int runWithUnsavedBook(const ProgramBody& body) {
        addEntry({"ACME", "Ann", "Lee"});
        state().bookChanged = true;
        return runTelidxProgram(state(), errors, body);
    }

    process::StringOutput errors;
};

struct EndingCase {
    const char* name;
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
    std::function<int(screen_kit::ProgramState&)> body;
    int status;
    std::string_view failureLine;  // before the save's line; "" for none
    bool saved;
    bool toldAtTheNextStart = false;  // the line may have gone with the terminal
};

class EndingTest : public TelidxProgramTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndingTest, StatusSaveAndMessages) {
    const EndingCase& c = GetParam();

    EXPECT_EQ(runWithUnsavedBook(c.body), c.status);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(terminal().lastPresented(), screen());
    if (c.saved) {
        EXPECT_EQ(dir().read("SAVED001.FON"), kSavedBook);
        EXPECT_EQ(errors.str(), std::string(c.failureLine) + std::string(kSavedLine));
    } else {
        EXPECT_FALSE(dir().exists("SAVED001.FON"));
        EXPECT_EQ(errors.str(), c.failureLine);
    }
    EXPECT_EQ(book_files::takeRescueNotice(state().directory).has_value(), c.toldAtTheNextStart);
}

int quits(screen_kit::ProgramState&) {
    return process::kExitSuccess;
}
int endsWithTheSetupMessage(screen_kit::ProgramState&) {
    return process::kExitFailure;
}
int isTerminated(screen_kit::ProgramState&) {
    throw console::Terminated(SIGHUP);
}
int isTerminatedByAnotherProcess(screen_kit::ProgramState&) {
    throw console::Terminated(SIGTERM);
}
int isInterrupted(screen_kit::ProgramState&) {
    throw console::Terminated(SIGINT);
}
int runsOutOfMemory(screen_kit::ProgramState&) {
    throw std::bad_alloc();
}
int failsWithAnError(screen_kit::ProgramState&) {
    throw std::runtime_error("the disk went away");
}
int throwsSomethingElse(screen_kit::ProgramState&) {
    throw 42;
}

INSTANTIATE_TEST_SUITE_P(
    Telidx, EndingTest,
    ::testing::Values(
        // A body that returns has seen to the book itself (the quit question
        // keeps it: see QuittingOrLoadingOverAnUnsavedBookKeepsIt).
        EndingCase{"Quit", quits, process::kExitSuccess, "", false},
        EndingCase{"BodysOwnFailure", endsWithTheSetupMessage, process::kExitFailure, "", false},
        EndingCase{"Signal", isTerminated, 128 + SIGHUP, "", true, true},
        EndingCase{"SignalFromAnotherProcess", isTerminatedByAnotherProcess, 128 + SIGTERM, "",
                   true, true},
        // The interrupt key is typed at the terminal, where the line shows.
        EndingCase{"Interrupt", isInterrupted, 128 + SIGINT, "", true, false},
        EndingCase{"OutOfMemory", runsOutOfMemory, process::kExitFailure, "TELIDX: out of memory\n",
                   true},
        EndingCase{"Error", failsWithAnError, process::kExitFailure, "TELIDX: the disk went away\n",
                   true},
        EndingCase{"NoStandardException", throwsSomethingElse, process::kExitFailure,
                   "TELIDX: an unknown failure\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TelidxProgramTest, AFailureWithNothingUnsavedWritesNoFile) {
    EXPECT_EQ(runTelidxProgram(state(), errors, runsOutOfMemory), process::kExitFailure);

    EXPECT_TRUE(terminal().finished());
    EXPECT_FALSE(dir().exists("SAVED001.FON"));
    EXPECT_EQ(errors.str(), "TELIDX: out of memory\n");
}

TEST_F(TelidxProgramTest, AFailedEmergencySaveIsToldAfterTheFailure) {
    const auto failsWhereNothingCanBeWritten = [this](screen_kit::ProgramState&) -> int {
        std::filesystem::remove_all(dir().path());
        throw std::bad_alloc();
    };

    EXPECT_EQ(runWithUnsavedBook(failsWhereNothingCanBeWritten), process::kExitFailure);

    EXPECT_TRUE(terminal().finished());
    const std::string told = errors.str();
    EXPECT_TRUE(
        told.starts_with("TELIDX: out of memory\n"
                         "TELIDX: THE UNSAVED PHONE BOOK COULD NOT BE SAVED: "))
        << told;
}

// A book from a protected file, one of its entries on the screen, and the
// program ended: that screen is not left in the terminal. A plain book's
// screen, and any screen the user quit from, stays.
struct LastScreenCase {
    const char* name;
    friend void PrintTo(const LastScreenCase& c, std::ostream* os) { *os << c.name; }
    std::string_view passwordLine;
    std::function<int(screen_kit::ProgramState&)> end;
    bool kept;
};

class LastScreenTest : public TelidxProgramTest,
                       public ::testing::WithParamInterface<LastScreenCase> {};

constexpr std::string_view kDigestLine = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";

TEST_P(LastScreenTest, IsKeptOnlyWhereItShowsNoProtectedEntry) {
    const LastScreenCase& c = GetParam();
    state().keepPasswordLine(c.passwordLine);

    runWithUnsavedBook([&c](screen_kit::ProgramState& s) {
        s.console.locate(5, 1);
        s.console.printText("ACME ANN LEE 555-1234");
        return c.end(s);
    });

    ASSERT_TRUE(terminal().finished());
    if (c.kept) {
        EXPECT_EQ(terminal().lastPresented(), screen());
    } else {
        EXPECT_EQ(terminal().lastPresented(), console::Screen{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Telidx, LastScreenTest,
    ::testing::Values(
        LastScreenCase{"ProtectedSignal", kDigestLine, isTerminated, false},
        LastScreenCase{"ProtectedFailure", kDigestLine, runsOutOfMemory, false},
        LastScreenCase{"EarlierPlainPasswordSignal", "opensesame", isTerminated, false},
        LastScreenCase{"ProtectedQuit", kDigestLine, quits, true},
        LastScreenCase{"PlainBookSignal", phonebook::kNoPassword, isTerminated, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The real screens: an entry typed on the new book's form, then a failure
// in the middle of the next one (the key script running out) still saves it.
TEST_F(TelidxProgramTest, AnExceptionOutOfAScreenSavesTheTypedBook) {
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    keys(" <Enter>y");
    keys("ACME<Enter>Ann<Enter>Lee<Enter><Enter><Enter><Enter><Enter><Enter><Enter><Enter>");
    keys("BETA<Enter>");

    EXPECT_EQ(runTelidxProgram(state(), errors), process::kExitFailure);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(dir().read("SAVED001.FON"), kSavedBook);
    EXPECT_EQ(errors.str(), "TELIDX: the key script is used up\n" + std::string(kSavedLine));
}

TEST_F(TelidxProgramTest, TerminationDuringAMenuSavesTheTypedBook) {
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    // Title key, new book (Enter confirms), one entry, ".", the closing key;
    // then the signal arrives while the main menu waits.
    keys(" <Enter>y");
    keys(
        "ACME<Enter>Ann<Enter>Lee<Enter><Enter><Enter><Enter><Enter><Enter>555-1234<Enter><Enter>");
    keys(".<Enter> ");
    try {
        runUntilKeysRunOut([&] { runTelidx(state()); });
    } catch (...) {
        FAIL() << "unexpected exception";
    }
    ASSERT_EQ(book().entryCount(), 1);
    terminal().terminateAtNextWait(15);
    EXPECT_THROW(runFromMainMenu(state()), console::Terminated);
    EXPECT_EQ(book_files::saveUnsavedBook(state()).fileName, "SAVED001.FON");
    EXPECT_NE(dir().read("SAVED001.FON").find("555-1234"), std::string::npos);
}

// The real screens: a book typed and never saved, then a quit or a load of
// another book. The book goes to a rescue file first, nothing on the screens
// changes, and the line that names the file comes after the screens, as
// after the interrupt key.
TEST_F(TelidxProgramTest, QuittingOrLoadingOverAnUnsavedBookKeepsIt) {
    const std::string newBook =
        " <Enter>yACME<Enter>Ann<Enter>Lee<Enter><Enter><Enter><Enter><Enter><Enter><Enter>"
        "<Enter>.<Enter> ";
    const std::string quit = "<Down><Down><Down><Down><Down><Down><Down><Down><Enter>y<Enter>";
    const std::string load = "<Down><Down><Down><Down><Down><Enter>";
    const std::string save = "<Down><Down><Down><Down><Enter>MINE<Enter>n<Enter> ";
    struct Case {
        const char* what;
        std::string keys;
        bool rescued;
    };
    const Case cases[] = {
        {"quit", newBook + quit, true},
        {"quit after a no", newBook + quit.substr(0, quit.size() - 8) + "n<Enter>" + quit, true},
        {"load", newBook + load + "OTHER<Enter> " + quit, true},
        {"load of a file not there", newBook + load + "NOSUCH<Enter> " + quit, true},
        {"quit after a save", newBook + save + quit, false},
        {"load after a save", newBook + save + load + "OTHER<Enter> " + quit, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testing::TempDir folder;
        state().directory = platform::Directory(folder.path());
        state().bookChanged = false;
        state().closingLines.clear();
        folder.write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
        folder.write("OTHER.FON", "NOPASSWORD\r\nOTHER CO\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
        errors = process::StringOutput();
        keys(c.keys);

        EXPECT_EQ(runTelidxProgram(state(), errors), process::kExitSuccess);

        EXPECT_EQ(terminal().keysLeft(), 0u);
        for (int r = 1; r <= console::Screen::kRows; ++r) EXPECT_EQ(row(r), "") << r;
        EXPECT_FALSE(folder.exists("SAVED002.FON"));
        if (c.rescued) {
            EXPECT_EQ(folder.read("SAVED001.FON"), kSavedBook);
            EXPECT_EQ(errors.str(), kSavedLine);
        } else {
            EXPECT_FALSE(folder.exists("SAVED001.FON"));
            EXPECT_EQ(errors.str(), "");
        }
        // Its line was seen: the next start has nothing to tell.
        EXPECT_EQ(book_files::takeRescueNotice(state().directory), std::nullopt);
    }
}

// The window closed on an unsaved book: the next start tells of its rescue
// file on the title screen, and the one after that no more.
TEST_F(TelidxProgramTest, ARescueAfterAClosedWindowIsToldAtTheNextStartOnly) {
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    ASSERT_EQ(runWithUnsavedBook(isTerminated), 128 + SIGHUP);
    ASSERT_TRUE(dir().exists("SAVED001.FON"));

    runUntilKeysRunOut([&] { runTelidx(state()); });
    EXPECT_EQ(text(23, 3, 28), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(row(25), "  THE BOOK LEFT UNSAVED LAST TIME IS IN SAVED001.FON: LOAD IT AS SAVED001");

    runUntilKeysRunOut([&] { runTelidx(state()); });
    EXPECT_EQ(text(23, 3, 28), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(row(25), "");
}

}  // namespace
}  // namespace telidx::app
