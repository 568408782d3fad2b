// The TELCONF program around the questionnaire: the terminal is finished on
// every way out, a signal gives 128 + signal and writes nothing, any other
// failure gives a message after the terminal was restored.
#include "setup/telconf_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "setup/setup_questionnaire.h"
#include "setup/setup_session.h"
#include "support/temp_dir.h"

namespace telidx::setup {
namespace {

using testing::SetupSession;

constexpr std::string_view kOldConfig = "COM1:2400\r\nATDP\r\nATZ\r\n";

class TelconfTest : public ::testing::Test {
  protected:
    int run() { return runTelconf(session.console(), errors); }

    telidx::testing::TempDir dir;
    // Must follow dir, since members are built in declaration order and this one takes its path.
    SetupSession session{dir.path()};
    std::ostringstream errors;
};

TEST_F(TelconfTest, CompletedRunFinishesWithTheClosingScreenLeft) {
    session.keys("N<Enter>");

    EXPECT_EQ(run(), kExitDone);

    EXPECT_TRUE(session.terminal().finished());
    EXPECT_EQ(session.terminal().lastPresented(), session.screen());
    EXPECT_EQ(session.row(1), "YOUR CONFIGURATION INFO HAS BEEN SAVED....");
    EXPECT_EQ(dir.read("PHONE.CFG"), "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    EXPECT_EQ(errors.str(), "");
}

TEST_F(TelconfTest, WriteFailureStatusPassesThrough) {
    // Nothing creates this directory, so writing into it fails; the fixture's own session stays
    // unused.
    SetupSession unwritable(dir / "gone");
    unwritable.keys("N<Enter>");

    EXPECT_EQ(runTelconf(unwritable.console(), errors), kExitNotSaved);

    EXPECT_TRUE(unwritable.terminal().finished());
    EXPECT_EQ(unwritable.row(2), "PHONE.CFG WAS NOT CHANGED.");
}

TEST_F(TelconfTest, SignalWhileWaitingEndsWith128PlusSignalAndWritesNothing) {
    dir.write("PHONE.CFG", kOldConfig);
    session.keys("y<Enter>1<Enter>");
    session.terminal().terminateAtNextWait(SIGTERM);

    // SIGTERM is 15, so the status expected here is 143.
    EXPECT_EQ(run(), 128 + SIGTERM);

    EXPECT_TRUE(session.terminal().finished());
    EXPECT_EQ(dir.read("PHONE.CFG"), kOldConfig);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(TelconfTest, UnexpectedFailureIsReportedAfterTheTerminalIsRestored) {
    dir.write("PHONE.CFG", kOldConfig);
    // The script stops after one answer, so the next read finds no key and throws; run() must turn
    // that into a status and a message.
    session.keys("y<Enter>");

    EXPECT_EQ(run(), kExitFailed);

    EXPECT_TRUE(session.terminal().finished());
    EXPECT_EQ(errors.str(), "TELCONF: the key script is used up\n");
    EXPECT_EQ(dir.read("PHONE.CFG"), kOldConfig);
}

}  // namespace
}  // namespace telidx::setup
