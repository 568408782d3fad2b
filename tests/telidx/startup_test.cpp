// Start-up: the configuration check, the setup message and the title screen.
#include "telidx/startup.h"

#include <gtest/gtest.h>

#include "process/exit_status.h"
#include "support/scenario.h"

namespace telidx::app {
namespace {

using testing::ScenarioTest;

class StartupTest : public ScenarioTest {
  protected:
    ConfigurationStatus load() {
        // The values go into the modem settings of the shared state, so the tests read them from
        // there after the call.
        return loadConfiguration(console(), state().directory, state().modem);
    }
};

TEST_F(StartupTest, ThreeNomodemLinesKeepTheSpecificationAsItIs) {
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    EXPECT_EQ(load(), ConfigurationStatus::Loaded);
    // The line settings that a real port gets are not appended to this value.
    EXPECT_EQ(state().modem.portSpec, "NOMODEM");
    EXPECT_FALSE(state().modem.hasModem());
}

TEST_F(StartupTest, AModemPortGetsTheLineSettingsAndACommaCutsTheInitString) {
    dir().write("PHONE.CFG", "COM1:9600\r\nATDT\r\nAT&F,S0=0\r\n");
    EXPECT_EQ(load(), ConfigurationStatus::Loaded);
    // The file holds only "COM1:9600"; loading appends ",N,8,1" to it.
    EXPECT_EQ(state().modem.portSpec, "COM1:9600,N,8,1");
    EXPECT_EQ(state().modem.dialPrefix, "ATDT");
    // The line reads "AT&F,S0=0", and everything from the comma on is dropped.
    EXPECT_EQ(state().modem.initString, "AT&F");
}

TEST_F(StartupTest, NoConfigurationShowsTheSetupMessage) {
    // Three usable values under the wrong extension: the file must not be taken for the
    // configuration.
    dir().write("PHONE.TXT", "COM1:9600\r\nATDT\r\nATZ\r\n");
    EXPECT_EQ(load(), ConfigurationStatus::Missing);
    EXPECT_EQ(exitStatusFor(ConfigurationStatus::Missing), process::kExitFailure);
    // The message is already printed by load(), since exitStatusFor gets only the status and has
    // no console to write to.
    EXPECT_EQ(row(1), "YOU MUST RUN THE SETUP PROGRAM BEFORE RUNNING PHONE BOOK");
    EXPECT_EQ(row(2), "TO RUN THE SETUP PROGRAM TYPE 'TELCONF' AT THE DOS PROMPT");
    EXPECT_EQ(cell(1, 1).fg, 7);
    EXPECT_EQ(cell(1, 1).bg, 0);
}

TEST_F(StartupTest, TheNameIsFoundInAnyLetterCase) {
    // On a file system that tells upper from lower case, this is a different name from PHONE.CFG,
    // so the lookup has to ignore case itself.
    dir().write("phone.cfg", "NOMODEM\r\nATDT\r\nATZ\r\n");
    EXPECT_EQ(load(), ConfigurationStatus::Loaded);
    EXPECT_EQ(state().modem.dialPrefix, "ATDT");
}

TEST_F(StartupTest, AnEmptyFirstValueCountsAsNoConfiguration) {
    dir().write("PHONE.CFG", "\r\nATDT\r\nATZ\r\n");
    // All three lines are there, yet an empty first one gives Missing, not the Unreadable that a
    // file with too few lines gives.
    EXPECT_EQ(load(), ConfigurationStatus::Missing);
}

TEST_F(StartupTest, FewerThanThreeValuesOrJunkEndWithAClearMessage) {
    dir().write("PHONE.CFG", "COM1:9600\r\nATDT\r\n");
    EXPECT_EQ(load(), ConfigurationStatus::Unreadable);
    EXPECT_EQ(exitStatusFor(ConfigurationStatus::Unreadable), process::kExitFailure);
    // Searched for within the row, so the wording around it is left open.
    EXPECT_NE(row(1).find("PHONE.CFG COULD NOT BE READ"), std::string::npos);
    EXPECT_NE(row(2).find("TELCONF"), std::string::npos);
}

TEST_F(StartupTest, BinaryJunkAndLongLinesNeverCrash) {
    // The one newline at index 2000 makes two lines, of 2000 and 67999 bytes, the first with a
    // zero byte inside. That is fewer than three values, and either failing status is accepted.
    std::string junk(70000, '\xFF');
    junk[100] = '\0';
    junk[2000] = '\n';
    dir().write("PHONE.CFG", junk);
    const ConfigurationStatus status = load();
    EXPECT_NE(status, ConfigurationStatus::Loaded);
}

TEST_F(StartupTest, ManyFilesAndCommasInNamesDoNotHideTheConfiguration) {
    // The names run from F0,X.TXT to F149,X.TXT, so a directory lookup has to cope with both the
    // number of files and a comma inside a name.
    for (int i = 0; i < 150; ++i) dir().write("F" + std::to_string(i) + ",X.TXT", "");
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    EXPECT_EQ(load(), ConfigurationStatus::Loaded);
}

TEST_F(StartupTest, AUsersOwnTestDirIsLeftAlone) {
    dir().write("TEST.DIR", "mine");
    dir().write("PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    EXPECT_EQ(load(), ConfigurationStatus::Loaded);
    // Loading may neither overwrite nor remove a file of this name that was there before.
    EXPECT_EQ(dir().read("TEST.DIR"), "mine");
}

TEST_F(StartupTest, TitleScreenWaitsForExactlyOneKey) {
    keys("xy");
    showTitleScreen(console());
    // Of the two keys queued, the second must still be waiting for whatever comes after the title.
    EXPECT_EQ(terminal().keysLeft(), 1u);

    const std::string block(1, '\xDB');
    const std::string shade(1, '\xB0');
    // The five nested frames, each in its colour.
    for (int i = 0; i <= 4; ++i) {
        // Frame i has its upper left corner at row and column 2 + i and its lower right at row 22
        // - i, column 79 - i. The innermost, i = 4, runs from (6, 6) to (18, 75) in colour 15.
        EXPECT_EQ(text(2 + i, 2 + i, 1), shade) << i;
        EXPECT_EQ(cell(2 + i, 2 + i).fg, 11 + i) << i;
        EXPECT_EQ(text(22 - i, 79 - i, 1), shade) << i;
    }
    EXPECT_EQ(text(7, 9, 5), block + block + block + block + block);
    EXPECT_EQ(cell(7, 9).fg, 14);
    EXPECT_EQ(text(15, 35, 26), block + block + block + block + block + "   " + block + "   " +
                                    block + "  " + block + "   " + block + "  " + block + block +
                                    block + " ");
    EXPECT_EQ(text(9, 60, 4), "V2.0");
    EXPECT_EQ(cell(9, 60).fg, 13);
    EXPECT_EQ(text(23, 3, 28), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(cell(23, 3).fg, 15);
    EXPECT_EQ(cell(23, 3).bg, 0);
}

// A notice (of a rescue file) takes the last row and changes nothing else.
TEST_F(StartupTest, TitleScreenTellsANoticeOnItsLastRowOnly) {
    keys(" ");
    showTitleScreen(console());
    // Kept as a copy, because the showing with the notice draws over the same screen.
    const console::Screen plain = screen();
    EXPECT_EQ(row(25), "");

    const std::string notice =
        "THE BOOK LEFT UNSAVED LAST TIME IS IN SAVED001.FON: LOAD IT AS SAVED001";
    keys(" ");
    showTitleScreen(console(), notice);
    // Two spaces come before the notice, so its first letter is in column 3, where the colour is
    // read.
    EXPECT_EQ(row(25), "  " + notice);
    EXPECT_EQ(cell(25, 3).fg, 14);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    // Stops before the last row, which is the one allowed to differ; only the text of the rows is
    // compared, not their colours.
    for (int r = 1; r < console::Screen::kRows; ++r) {
        EXPECT_EQ(screen().rowText(r), plain.rowText(r)) << r;
    }
}

}  // namespace
}  // namespace telidx::app
