// The TELCONF program around the questionnaire: the exit status of every
// way out (success only when PHONE.CFG was written), the terminal finished
// on each, a signal giving 128 + signal and writing nothing, any other
// failure a message after the terminal was restored.
#include "telconf/telconf_program.h"

#include <gtest/gtest.h>

#include <csignal>

#include "process/exit_status.h"
#include "process/text_output.h"
#include "setup/setup_questionnaire.h"
#include "support/scenario.h"

namespace telidx::telconf {
namespace {

// Runs runTelconf on a scripted keyboard, a test terminal and a temporary directory, and compares
// the exit status with the screen and with PHONE.CFG. The keys have to be queued before run() is
// called, because the questions take them as they go. What the program reports outside the screen
// is collected in errors.
constexpr std::string_view kOldConfig = "COM1:2400\r\nATDP\r\nATZ\r\n";

class TelconfTest : public telidx::testing::ScenarioTest {
  protected:
    int run() { return runTelconf(console(), state().directory, errors); }

    process::StringOutput errors;
};

struct OutcomeCase {
    const char* name;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
    const char* keys;
    int status;
    const char* firstRow;
    std::string_view file;  // PHONE.CFG afterwards; it held kOldConfig before
};

class OutcomeTest : public TelconfTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, StatusScreenAndFile) {
    const OutcomeCase& c = GetParam();
    dir().write("PHONE.CFG", kOldConfig);
    keys(c.keys);

    EXPECT_EQ(run(), c.status);

    EXPECT_TRUE(terminal().finished());
    // What was last presented must equal the screen's content, so a message drawn but never shown
    // to the user would fail here.
    EXPECT_EQ(terminal().lastPresented(), screen());
    EXPECT_EQ(row(1), c.firstRow);
    EXPECT_EQ(dir().read("PHONE.CFG"), c.file);
    EXPECT_EQ(errors.str(), "");
}

// In the modem case the keys 2, 3, 1 and ATZ choose COM2, 1200, tone dialling (ATDT) and the init
// string. Port 3 is out of range and ends the questions at once; the last case answers everything
// but leaves the init string empty.
INSTANTIATE_TEST_SUITE_P(
    Telconf, OutcomeTest,
    ::testing::Values(OutcomeCase{"NoModemIsWritten", "N<Enter>", process::kExitSuccess,
                                  "YOUR CONFIGURATION INFO HAS BEEN SAVED....",
                                  "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n"},
                      OutcomeCase{"ModemIsWritten", "y<Enter>2<Enter>3<Enter>1<Enter>ATZ<Enter>",
                                  process::kExitSuccess,
                                  "YOUR CONFIGURATION INFO HAS BEEN SAVED....",
                                  "COM2:1200\r\nATDT\r\nATZ\r\n"},
                      OutcomeCase{"PortOutOfRangeAborts", "y<Enter>3<Enter>", process::kExitFailure,
                                  "YOU MUST ANSWER ALL QUESTIONS....", kOldConfig},
                      OutcomeCase{"EmptyInitStringAborts",
                                  "y<Enter>1<Enter>1<Enter>1<Enter><Enter>", process::kExitFailure,
                                  "YOU MUST ANSWER ALL QUESTIONS....", kOldConfig}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TelconfTest, WriteFailureEndsAsAFailure) {
    keys("N<Enter>");

    // The directory does not exist, so the answers are complete and only the saving fails; the
    // screen must then say that the file was not changed.
    EXPECT_EQ(runTelconf(console(), platform::Directory(dir() / "gone"), errors),
              process::kExitFailure);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(row(2), "PHONE.CFG WAS NOT CHANGED.");
}

TEST_F(TelconfTest, SignalWhileWaitingEndsWith128PlusSignalAndWritesNothing) {
    dir().write("PHONE.CFG", kOldConfig);
    keys("y<Enter>1<Enter>");
    terminal().terminateAtNextWait(SIGTERM);

    // With SIGTERM being 15, the status is 143, as a shell reports a process ended by that signal.
    EXPECT_EQ(run(), 128 + SIGTERM);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(dir().read("PHONE.CFG"), kOldConfig);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(TelconfTest, UnexpectedFailureIsReportedAfterTheTerminalIsRestored) {
    dir().write("PHONE.CFG", kOldConfig);
    // Only the first question is answered, so the next wait for a key finds the script empty and
    // throws; this stands for a failure the program does not foresee.
    keys("y<Enter>");

    EXPECT_EQ(run(), process::kExitFailure);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(errors.str(), "TELCONF: the key script is used up\n");
    EXPECT_EQ(dir().read("PHONE.CFG"), kOldConfig);
}

}  // namespace
}  // namespace telidx::telconf
