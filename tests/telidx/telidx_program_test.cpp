// TELIDX's top level: whatever ends the screens (the user quitting, a
// termination signal, an exception of any kind) gives its exit status, an
// unsaved book goes to SAVEDnnn.FON unless the user quit, the terminal is
// finished with the last screen left, and the failure and the save are told
// on standard error after it.
#include "telidx/telidx_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "process/exit_status.h"
#include "process/text_output.h"
#include "support/scenario.h"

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
        // Quitting leaves the book behind, as the quit question warns.
        EndingCase{"Quit", quits, process::kExitSuccess, "", false},
        EndingCase{"BodysOwnFailure", endsWithTheSetupMessage, process::kExitFailure, "", false},
        EndingCase{"Signal", isTerminated, 128 + SIGHUP, "", true},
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

}  // namespace
}  // namespace telidx::app
