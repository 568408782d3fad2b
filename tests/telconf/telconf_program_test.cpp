// The TELCONF program around the questionnaire: the terminal is finished on
// every way out, a signal gives 128 + signal and writes nothing, any other
// failure gives a message after the terminal was restored.
#include "telconf/telconf_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "setup/setup_questionnaire.h"
#include "support/scenario.h"

namespace telidx::telconf {
namespace {

constexpr std::string_view kOldConfig = "COM1:2400\r\nATDP\r\nATZ\r\n";

class TelconfTest : public telidx::testing::ScenarioTest {
  protected:
    int run() { return runTelconf(console(), state().directory, errors); }

    std::ostringstream errors;
};

TEST_F(TelconfTest, CompletedRunFinishesWithTheClosingScreenLeft) {
    keys("N<Enter>");

    EXPECT_EQ(run(), setup::kExitDone);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(terminal().lastPresented(), screen());
    EXPECT_EQ(row(1), "YOUR CONFIGURATION INFO HAS BEEN SAVED....");
    EXPECT_EQ(dir().read("PHONE.CFG"), "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    EXPECT_EQ(errors.str(), "");
}

TEST_F(TelconfTest, WriteFailureStatusPassesThrough) {
    keys("N<Enter>");

    EXPECT_EQ(runTelconf(console(), platform::Directory(dir() / "gone"), errors),
              setup::kExitNotSaved);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(row(2), "PHONE.CFG WAS NOT CHANGED.");
}

TEST_F(TelconfTest, SignalWhileWaitingEndsWith128PlusSignalAndWritesNothing) {
    dir().write("PHONE.CFG", kOldConfig);
    keys("y<Enter>1<Enter>");
    terminal().terminateAtNextWait(SIGTERM);

    EXPECT_EQ(run(), 128 + SIGTERM);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(dir().read("PHONE.CFG"), kOldConfig);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(TelconfTest, UnexpectedFailureIsReportedAfterTheTerminalIsRestored) {
    dir().write("PHONE.CFG", kOldConfig);
    keys("y<Enter>");

    EXPECT_EQ(run(), kExitFailed);

    EXPECT_TRUE(terminal().finished());
    EXPECT_EQ(errors.str(), "TELCONF: the key script is used up\n");
    EXPECT_EQ(dir().read("PHONE.CFG"), kOldConfig);
}

}  // namespace
}  // namespace telidx::telconf
