// Scenario tests of the setup questionnaire: every way through it, the file
// it writes compared byte for byte, and its screens' cells and colours.
#include "setup/setup_questionnaire.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "terminal/scripted_terminal.h"

namespace telidx::setup {
namespace {

namespace fs = std::filesystem;

// Runs the setup questionnaire from its first question to its outcome, on a scripted terminal and
// a temporary directory. SetupTest holds the ways to run it and the checks of its three final
// screens; the parameterised classes built on it replay tables of keys for the question screens,
// the ways that save and the ways that abort. Keys are queued before a run: a script that stops
// short leaves the pending question on the screen, a complete one returns a SetupOutcome. The last
// tests make the write fail and check that the directory's contents are as they were.
constexpr std::string_view kOldConfig = "COM1:2400\r\nATDP\r\nATZ\r\n";
// What every answer but yes leads to: the same word on each of the file's three lines.
constexpr std::string_view kNoModemConfig = "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n";

// Tests compare the whole listing, so a temporary file left beside PHONE.CFG would fail them. Only
// the top level is listed, and the set makes the order of the entries irrelevant.
std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The inside of the questions' frame on one row (columns 16 to 64) when it
// holds text from column 17 on and blanks after it.
std::string frameInside(std::string_view text) {
    std::string inside = " " + std::string(text);
    // Columns 16 to 64 are 49 cells. A longer text would be cut here without notice, so expected
    // texts must be at most 48 characters.
    inside.resize(49, ' ');
    return inside;
}

class SetupTest : public telidx::testing::ScenarioTest {
  protected:
    // Runs the questionnaire until the typed keys are used up; the screen
    // then shows what it drew while waiting for the next key.
    void runUntilKeysRunOut() {
        // The terminal throws when a key is wanted and none is left, which ends runSetup without
        // an outcome. A run that finishes by itself fails this check.
        EXPECT_THROW(runSetup(console(), state().directory), terminal::ScriptExhausted);
    }
    // Runs it on PHONE.CFG in the test's directory, or in another one.
    SetupOutcome run() { return runSetup(console(), state().directory); }
    // For directories in which the file cannot be created.
    SetupOutcome runIn(const fs::path& directory) {
        return runSetup(console(), platform::Directory(directory));
    }

    void expectNotSavedScreen() const {
        const std::string prefix = "CONFIG INFO COULD NOT BE SAVED: ";
        const std::string first = row(1);
        // Only the start is compared because the rest is the system's reason, which differs
        // between the tests.
        EXPECT_EQ(first.substr(0, prefix.size()), prefix);
        EXPECT_GT(first.size(), prefix.size()) << "the reason is missing";
        EXPECT_EQ(row(2), "PHONE.CFG WAS NOT CHANGED.");
        EXPECT_EQ(row(3), "");
        EXPECT_EQ(cell(1, 1).fg, 7);
        EXPECT_EQ(cell(1, 1).bg, 0);
    }

    void expectAbortScreen() const {
        EXPECT_EQ(row(1), "YOU MUST ANSWER ALL QUESTIONS....");
        EXPECT_EQ(row(2), "CONFIG INFO NOT SAVED....YOU MUST RUN THE CONFIGURATION AGAIN!!");
        EXPECT_EQ(row(3), "PROGRAM ABORTING...");
        // The remaining rows must be empty, which shows that the questions and their frames were
        // cleared away.
        for (int r = 4; r <= 25; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    }

    void expectClosingScreen() const {
        EXPECT_EQ(row(1), "YOUR CONFIGURATION INFO HAS BEEN SAVED....");
        EXPECT_EQ(row(2), "THE PHONE BOOK PROGRAM WILL NOW RUN PROPERLY");
        EXPECT_EQ(row(3), "TO START TELIDX TYPE 'TELIDX' AT THE DOS PROMPT");
        for (int r = 4; r <= 25; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    }
};

TEST_F(SetupTest, OpeningScreenShowsFramesTextsAndColours) {
    // No key is queued, so the run stops at the first question.
    runUntilKeysRunOut();

    for (int r = 1; r <= 25; ++r) {
        // ASSERT stops at the first wrong cell; otherwise a wrong background could report 2000
        // failures.
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(cell(r, c).bg, 4) << r << "," << c;
    }
    // A cell that no text was written to keeps the foreground 0 of the cleared screen. The
    // question tests use this to find where a padding ends.
    EXPECT_EQ(cell(25, 1).fg, 0);

    // A single-line frame (1, 3, 25, 55) in green.
    EXPECT_EQ(text(1, 25, 31), "\xDA" + std::string(29, '\xC4') + "\xBF");
    EXPECT_EQ(text(2, 25, 1), "\xB3");
    EXPECT_EQ(text(2, 55, 1), "\xB3");
    EXPECT_EQ(text(3, 25, 31), "\xC0" + std::string(29, '\xC4') + "\xD9");
    EXPECT_EQ(cell(1, 25).fg, 2);
    EXPECT_EQ(cell(3, 55).fg, 2);

    EXPECT_EQ(text(2, 26, 29), " WELCOME TO PHONE BOOK SETUP ");
    // Columns 27 and 53 are the first and last letters of the title, inside its blanks.
    EXPECT_EQ(cell(2, 27).fg, 14);
    EXPECT_EQ(cell(2, 53).fg, 14);

    // A double-line frame (5, 18, 15, 65) in light cyan.
    EXPECT_EQ(text(5, 15, 51), "\xC9" + std::string(49, '\xCD') + "\xBB");
    EXPECT_EQ(text(18, 15, 51), "\xC8" + std::string(49, '\xCD') + "\xBC");
    for (int r = 6; r <= 17; ++r) {
        EXPECT_EQ(text(r, 15, 1), "\xBA") << "row " << r;
        EXPECT_EQ(text(r, 65, 1), "\xBA") << "row " << r;
    }
    EXPECT_EQ(cell(5, 15).fg, 11);
    EXPECT_EQ(cell(12, 65).fg, 11);

    EXPECT_EQ(text(6, 16, 49), frameInside("PLEASE ANSWER THE FOLLOWING QUESTIONS..."));
    EXPECT_EQ(cell(6, 17).fg, 3);
    EXPECT_EQ(text(9, 16, 49), frameInside("DO YOU HAVE A MODEM? "));
    EXPECT_EQ(cell(9, 17).fg, 3);
    EXPECT_EQ(cell(9, 37).fg, 3);  // the blank of "? "
    EXPECT_EQ(screen().cursorRow(), 9);
    // The question starts at column 17 and has 21 characters with its blank, so the answer is
    // typed at column 38.
    EXPECT_EQ(screen().cursorColumn(), 38);
}

// --- Questions' screens --------------------------------------------------

struct PaddingEnd {
    int row;
    int lastColumn;  // the padding's last cell, in the text colour
};

// One question's screen: the keys that lead up to it and what the frame must then show.
struct QuestionScreenCase {
    const char* name;
    friend void PrintTo(const QuestionScreenCase& c, std::ostream* os) { *os << c.name; }
    const char* keys;
    // One text for each of rows 9 to 14. An empty string means a row of blanks, so leftovers of
    // the question before are noticed.
    std::array<const char*, 6> rows9To14;
    std::vector<PaddingEnd> paddings;
};

// SetupTest is a plain fixture, so the parameter comes in through WithParamInterface.
class QuestionScreenTest : public SetupTest,
                           public ::testing::WithParamInterface<QuestionScreenCase> {};

TEST_P(QuestionScreenTest, OverwritesTheQuestionBeforeWithItsTextAndBlanks) {
    const QuestionScreenCase& c = GetParam();
    keys(c.keys);
    runUntilKeysRunOut();

    for (int r = 9; r <= 14; ++r) {
        // Row 9 is index 0 of the array, hence r - 9.
        EXPECT_EQ(text(r, 16, 49), frameInside(c.rows9To14[r - 9])) << "row " << r;
        EXPECT_EQ(text(r, 15, 1), "\xBA");
        EXPECT_EQ(text(r, 65, 1), "\xBA");
    }
    // Cells written in colour 3; the cell after a padding was never written
    // and keeps the cleared screen's colour 0.
    for (const PaddingEnd& padding : c.paddings) {
        EXPECT_EQ(cell(padding.row, padding.lastColumn).fg, 3) << "row " << padding.row;
        EXPECT_EQ(cell(padding.row, padding.lastColumn + 1).fg, 0) << "row " << padding.row;
        EXPECT_EQ(cell(padding.row, padding.lastColumn).bg, 4);
    }
}

// The paddings wipe the question before. After the port question row 12 holds PLEASE CHOOSE: in
// columns 17 to 31 and the typed 1 in column 32; the speed question writes its shorter third
// choice there and pads it up to column 32.
INSTANTIATE_TEST_SUITE_P(
    Setup, QuestionScreenTest,
    ::testing::Values(QuestionScreenCase{"Port",
                                         "y<Enter>",
                                         {"CHOOSE COM PORT MODEM IS CONNECTED TO", "1) COM 1",
                                          "2) COM 2", "PLEASE CHOOSE: ", "", ""},
                                         {}},
                      QuestionScreenCase{"Speed",
                                         "y<Enter>1<Enter>",
                                         {"CHOOSE MODEM SPEED", "1) 9600 BAUD", "2) 2400 BAUD",
                                          "3) 1200 BAUD", "4) 300 BAUD", "PLEASE CHOOSE: "},
                                         {{9, 60}, {12, 32}}},
                      QuestionScreenCase{
                          "DialType",
                          "y<Enter>1<Enter>1<Enter>",
                          {"CHOOSE DIAL TYPE", "1) TONE", "2) PULSE", "PLEASE CHOOSE: ", "", ""},
                          {{10, 31}, {11, 31}, {13, 41}, {14, 41}}},
                      QuestionScreenCase{"InitString",
                                         "y<Enter>1<Enter>1<Enter>1<Enter>",
                                         {"NOW YOU MUST PICK A MODEM INITIALIZATION STRING",
                                          "(EX - AT S7=45 S0=0 V1 X1)",
                                          "ENTER INITIALIZATION STRING: ", "", "", ""},
                                         {{12, 42}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, InitStringWithACommaOutsideQuotesIsAskedAgainBelow) {
    // The comma splits the answer into two items where one is wanted, so the input is asked again.
    keys("y<Enter>1<Enter>1<Enter>1<Enter>AT,Z<Enter>");
    runUntilKeysRunOut();

    EXPECT_EQ(text(11, 17, 33), "ENTER INITIALIZATION STRING: AT,Z");
    // Line input answers at column 1, over the frame's left side.
    EXPECT_EQ(text(12, 1, 16), "Redo from start ");
    EXPECT_EQ(text(13, 1, 30), "ENTER INITIALIZATION STRING:  ");
    // The repeated prompt begins at column 1, not 17, and its 29 characters put the cursor at
    // column 30.
    EXPECT_EQ(screen().cursorRow(), 13);
    EXPECT_EQ(screen().cursorColumn(), 30);
}

// --- Ways that write PHONE.CFG ------------------------------------------------

struct WriteCase {
    const char* name;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
    const char* keys;
    // Compared byte for byte, CR LF line ends included.
    std::string_view expectedFile;
};

class WriteTest : public SetupTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, WritesThreeLinesAndShowsTheClosingScreen) {
    const WriteCase& c = GetParam();
    keys(c.keys);

    EXPECT_EQ(run(), SetupOutcome::Saved);

    EXPECT_EQ(dir().read("PHONE.CFG"), c.expectedFile);
    // Nothing but PHONE.CFG may remain, so a helper file used while writing has to be gone.
    EXPECT_EQ(entriesOf(dir().path()), std::set<std::string>{"PHONE.CFG"});
    // Every typed key was read, so the run asked as many questions as the case answers.
    EXPECT_EQ(terminal().keysLeft(), 0u);
    expectClosingScreen();
}

// In the first case 2 picks COM2, 3 the speed 1200 and 1 tone dialling, which gives COM2:1200 and
// ATDT. Number answers count by value, so 01 and 1.0 are both 1. Text at a number prompt is asked
// again, while any word that is not a yes, or Enter alone, writes the file for no modem.
INSTANTIATE_TEST_SUITE_P(
    Setup, WriteTest,
    ::testing::Values(
        WriteCase{"YesCom2At1200Tone",
                  "yes<Enter>2<Enter>3<Enter>1<Enter>AT S7=45 S0=0 V1 X1<Enter>",
                  "COM2:1200\r\nATDT\r\nAT S7=45 S0=0 V1 X1\r\n"},
        WriteCase{"Com1At9600Pulse", "Y<Enter>1<Enter>1<Enter>2<Enter>ATZ<Enter>",
                  "COM1:9600\r\nATDP\r\nATZ\r\n"},
        WriteCase{"Com2At2400", "y<Enter>2<Enter>2<Enter>2<Enter>AT&F<Enter>",
                  "COM2:2400\r\nATDP\r\nAT&F\r\n"},
        WriteCase{"LeadingZeroAndPointZeroCount", "y<Enter>01<Enter>4<Enter>1.0<Enter>ATZ<Enter>",
                  "COM1:300\r\nATDT\r\nATZ\r\n"},
        WriteCase{"QuotedCommaIsKeptWithoutQuotes",
                  "y<Enter>1<Enter>1<Enter>1<Enter>\"AT&F, X1\"<Enter>",
                  "COM1:9600\r\nATDT\r\nAT&F, X1\r\n"},
        WriteCase{"TextAtANumberPromptIsAskedAgain",
                  "y<Enter>abc<Enter>2<Enter>3<Enter>1<Enter>AT S7=45 S0=0 V1 X1<Enter>",
                  "COM2:1200\r\nATDT\r\nAT S7=45 S0=0 V1 X1\r\n"},
        WriteCase{"CommaInInitStringIsAskedAgain",
                  "y<Enter>1<Enter>1<Enter>1<Enter>AT,Z<Enter>ATZ<Enter>",
                  "COM1:9600\r\nATDT\r\nATZ\r\n"},
        WriteCase{"No", "N<Enter>", kNoModemConfig},
        WriteCase{"EnterAlone", "<Enter>", kNoModemConfig},
        WriteCase{"AnyOtherWord", "maybe<Enter>", kNoModemConfig}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, ReplacesAnExistingConfigFile) {
    dir().write("PHONE.CFG", kOldConfig);
    keys("n<Enter>");

    EXPECT_EQ(run(), SetupOutcome::Saved);

    EXPECT_EQ(dir().read("PHONE.CFG"), kNoModemConfig);
    EXPECT_EQ(entriesOf(dir().path()), std::set<std::string>{"PHONE.CFG"});
}

TEST_F(SetupTest, ClosingScreenIsGreyOnBlack) {
    keys("N<Enter>");
    ASSERT_EQ(run(), SetupOutcome::Saved);

    // The first letter, the last letter of the third line and a corner without text, so the
    // cleared background is checked along with the writing.
    for (const auto& [r, c] : {std::pair{1, 1}, {3, 47}, {25, 80}}) {
        EXPECT_EQ(cell(r, c).fg, 7);
        EXPECT_EQ(cell(r, c).bg, 0);
        EXPECT_FALSE(cell(r, c).blink);
    }
}

// --- Ways that abort ------------------------------------------------------------

struct AbortCase {
    const char* name;
    friend void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }
    const char* keys;
};

class AbortTest : public SetupTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortTest, ShowsTheAbortScreenAndLeavesTheOldFile) {
    // An old file is put in place first, so the test can tell an untouched file from one rewritten
    // or removed.
    dir().write("PHONE.CFG", kOldConfig);
    keys(GetParam().keys);

    EXPECT_EQ(run(), SetupOutcome::Aborted);

    EXPECT_EQ(dir().read("PHONE.CFG"), kOldConfig);
    EXPECT_EQ(entriesOf(dir().path()), std::set<std::string>{"PHONE.CFG"});
    // The run ends at the bad answer and waits for no further key.
    EXPECT_EQ(terminal().keysLeft(), 0u);
    expectAbortScreen();
}

// A number outside the choices or not whole ends the run, unlike text such as abc, which is asked
// again. Enter alone at the port question aborts too, as does an initialisation string that is
// empty or only blanks.
INSTANTIATE_TEST_SUITE_P(
    Setup, AbortTest,
    ::testing::Values(AbortCase{"PortThree", "y<Enter>3<Enter>"},
                      AbortCase{"PortEnterAlone", "y<Enter><Enter>"},
                      AbortCase{"PortOneAndAHalf", "y<Enter>1.5<Enter>"},
                      AbortCase{"PortMinusOne", "y<Enter>-1<Enter>"},
                      AbortCase{"SpeedFive", "y<Enter>1<Enter>5<Enter>"},
                      AbortCase{"DialTypeThree", "y<Enter>2<Enter>1<Enter>3<Enter>"},
                      AbortCase{"InitStringEmpty", "y<Enter>1<Enter>1<Enter>1<Enter><Enter>"},
                      AbortCase{"InitStringBlanksOnly",
                                "y<Enter>1<Enter>1<Enter>1<Enter>   <Enter>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, AbortCreatesNoFile) {
    // The port is answered properly and the speed 5 is past the four choices, so even a half
    // answered run must leave no file.
    keys("y<Enter>1<Enter>5<Enter>");

    EXPECT_EQ(run(), SetupOutcome::Aborted);

    EXPECT_TRUE(entriesOf(dir().path()).empty());
}

TEST_F(SetupTest, AbortScreenBlinksItsLastLineAndLeavesColour23) {
    keys("y<Enter>3<Enter>");
    ASSERT_EQ(run(), SetupOutcome::Aborted);

    for (int c = 1; c <= 33; ++c) {
        EXPECT_EQ(cell(1, c).fg, 7);
        EXPECT_FALSE(cell(1, c).blink);
    }
    // The last line has 19 characters; column 20 is the first cell after it and must not blink.
    for (int c = 1; c <= 19; ++c) {
        EXPECT_EQ(cell(3, c).fg, 7) << c;
        EXPECT_EQ(cell(3, c).bg, 0) << c;
        EXPECT_TRUE(cell(3, c).blink) << c;
    }
    EXPECT_FALSE(cell(3, 20).blink);
    EXPECT_FALSE(cell(4, 1).blink);
    // Colour 23 is 7 + 16: the 16 turns on blinking, so the cells show foreground 7 with blink
    // set. The colour is still in effect after the run.
    EXPECT_EQ(screen().foreground(), 23);
    EXPECT_EQ(screen().background(), 0);
}

// --- PHONE.CFG that cannot be written ---------------------------------------

TEST_F(SetupTest, WriteFailureDirectoryThatIsGone) {
    // Answering no is the shortest way to the write.
    keys("N<Enter>");

    EXPECT_EQ(runIn(dir() / "gone"), SetupOutcome::NotSaved);

    expectNotSavedScreen();
    // The missing directory was not created to make room for the file.
    EXPECT_TRUE(entriesOf(dir().path()).empty());
}

TEST_F(SetupTest, WriteFailureDirectoryPathUnderARegularFile) {
    // A regular file stands where the directory should be, so no path below it can be opened.
    dir().write("plain", "x");
    keys("y<Enter>2<Enter>3<Enter>1<Enter>ATZ<Enter>");

    EXPECT_EQ(runIn(dir() / "plain"), SetupOutcome::NotSaved);

    expectNotSavedScreen();
    EXPECT_EQ(dir().read("plain"), "x");
    EXPECT_EQ(entriesOf(dir().path()), std::set<std::string>{"plain"});
}

TEST_F(SetupTest, WriteFailureConfigNameTakenByADirectory) {
    fs::create_directory(dir() / "PHONE.CFG");
    // The directory in the file's place is not empty, and its content must survive the failed
    // write.
    dir().write("PHONE.CFG/inside", "kept");
    keys("N<Enter>");

    EXPECT_EQ(run(), SetupOutcome::NotSaved);

    expectNotSavedScreen();
    EXPECT_EQ(dir().read("PHONE.CFG/inside"), "kept");
    // Nothing was left beside it by the attempt.
    EXPECT_EQ(entriesOf(dir().path()), std::set<std::string>{"PHONE.CFG"});
}

// Lowers the largest file this process may write, as a full disk would stop
// a write part way (it works for root too, unlike a read-only directory).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        lowered.rlim_cur = bytes;
        // A write past the limit raises SIGXFSZ and, where that signal is ignored or caught, fails
        // with EFBIG. If the limit cannot be set, applied() tells the test.
        applied_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    // Runs at the end of the scope, also when an exception leaves it, so later tests write without
    // the limit.
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    // A copy would put the saved limit back a second time, perhaps while another object still
    // relies on its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool applied() const { return applied_; }

  private:
    rlimit saved_{};
    bool applied_ = false;
};

TEST_F(SetupTest, WriteStoppedPartWayKeepsTheOldFile) {
    dir().write("PHONE.CFG", kOldConfig);
    keys("y<Enter>2<Enter>3<Enter>1<Enter>AT S7=45 S0=0 V1 X1<Enter>");

    // Stays empty if the limit could not be set, since the questionnaire is then not run.
    std::optional<SetupOutcome> status;
    bool limited = false;
    {
        // No test output while the limit holds: it applies to every file.
        const FileSizeLimit limit(12);
        limited = limit.applied();
        if (limited) status = run();
    }
    // Checked only after the limit is lifted, because a failure message may go to a file as well.
    ASSERT_TRUE(limited) << "the file size limit could not be lowered";

    EXPECT_EQ(status, SetupOutcome::NotSaved);
    expectNotSavedScreen();
    // All 22 old bytes are still there, so the old file must not be emptied before the new text is
    // completely written.
    EXPECT_EQ(dir().read("PHONE.CFG"), kOldConfig);
    EXPECT_EQ(entriesOf(dir().path()), std::set<std::string>{"PHONE.CFG"});
}

}  // namespace
}  // namespace telidx::setup
