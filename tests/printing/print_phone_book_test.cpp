// Printing: the entry block, the copies, the dialogue on its rows and the
// printout as the spooler receives it.
#include "printing/print_phone_book.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/timed_scenario.h"

namespace telidx::printing {
namespace {

using screen_kit::Destination;

// Gives each of the ten fields a text of its own, so a field left out or put in another's place
// shows in the expected lines.
phonebook::PhoneEntry fullEntry() {
    return {"ACME",        "JOHN", "SMITH", "BOSS",     "1 MAIN ST",
            "SPRINGFIELD", "IL",   "62701", "555-1234", "OLD FRIEND"};
}

// Starts from a default selection, in which nothing is chosen yet, and adds the given lines one by
// one.
PrintSelection selectionOf(std::initializer_list<PrintLine> lines) {
    PrintSelection selection;
    for (const PrintLine line : lines) selection.choose(line);
    return selection;
}

// The expected lines include the empty ones at the end, because the comparison is of whole
// vectors: a block one empty line too long or too short fails as well.
struct BlockCase {
    std::string name;
    PrintSelection selection;
    phonebook::PhoneEntry entry;
    std::vector<std::string> lines;
};

// A block is filled with empty lines to six, and a block that already has six lines of text still
// gets one empty line to end it. The company alone gives 1 + 5 lines; all seven choices give 6 +
// 1, since name and title share a line. A title chosen without the name prints nothing and takes
// up no line.
TEST(EntryBlockLines, ChosenLinesThenEmptyLinesToSix) {
    using enum PrintLine;
    // A chosen field that is empty keeps its line. In the empty entry the name line is the two
    // blanks between first name, last name and title, and the city line is the comma and the
    // blanks around the state.
    const std::vector<BlockCase> cases = {
        {"all seven",
         selectionOf({Company, Name, Title, Address, CityStateZip, PhoneNumber, Comment}),
         fullEntry(),
         {"ACME", "JOHN SMITH BOSS", "1 MAIN ST", "SPRINGFIELD, IL 62701", "555-1234", "OLD FRIEND",
          ""}},
        {"all seven of an empty entry",
         selectionOf({Company, Name, Title, Address, CityStateZip, PhoneNumber, Comment}),
         {},
         {"", "  ", "", ",  ", "", "", ""}},
        {"only the company", selectionOf({Company}), fullEntry(), {"ACME", "", "", "", "", ""}},
        {"none", {}, fullEntry(), {"", "", "", "", "", ""}},
        {"name without title",
         selectionOf({Name}),
         fullEntry(),
         {"JOHN SMITH", "", "", "", "", ""}},
        {"title without name",
         selectionOf({Title, Address}),
         fullEntry(),
         {"1 MAIN ST", "", "", "", "", ""}},
        {"six printed but no title",
         selectionOf({Company, Name, Address, CityStateZip, PhoneNumber, Comment}),
         fullEntry(),
         {"ACME", "JOHN SMITH", "1 MAIN ST", "SPRINGFIELD, IL 62701", "555-1234", "OLD FRIEND",
          ""}},
        {"five printed",
         selectionOf({Name, Title, Address, CityStateZip, PhoneNumber, Comment}),
         fullEntry(),
         {"JOHN SMITH BOSS", "1 MAIN ST", "SPRINGFIELD, IL 62701", "555-1234", "OLD FRIEND", ""}},
    };
    for (const BlockCase& c : cases) {
        EXPECT_EQ(entryBlockLines(c.entry, c.selection), c.lines) << c.name;
    }
}

// The fraction is dropped, not rounded: 2.999 gives 2 and 0.9 gives 0. Numbers below one give 0
// and large ones stop at kMaxCopies. 1e30 is far beyond an int, so the bound has to be applied
// before the number is converted.
TEST(CopiesOf, WholePartNoneBelowOneAndBounded) {
    const std::vector<std::pair<double, int>> cases = {
        {0, 0},
        {0.9, 0},
        {-3, 0},
        {1, 1},
        {2.5, 2},
        {2.999, 2},
        {kMaxCopies, kMaxCopies},
        {kMaxCopies + 0.5, kMaxCopies},
        {1e30, kMaxCopies},
        {-1e30, 0},
    };
    for (const auto& [typed, copies] : cases) EXPECT_EQ(copiesOf(typed), copies) << typed;
}

// The arguments are the text, the width and the greatest number of lines. "AAAA BBBB" fills a
// width of 9 exactly and stays whole. What does not fit on the last line is dropped: CCCC and DDDD
// at width 5, IJ at width 4. An escape byte turns into a blank, so "[2J" after it reaches the
// screen as plain text.
TEST(MessageLines, WrapsAtBlanksCutsAndBlanksControlBytes) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(messageLines("PRINTER ERROR: LPT1: NOT READY", 77, 2),
              Lines{"PRINTER ERROR: LPT1: NOT READY"});
    EXPECT_EQ(messageLines("AAAA BBBB CCCC", 9, 2), (Lines{"AAAA BBBB", "CCCC"}));
    EXPECT_EQ(messageLines("AAAA BBBB CCCC DDDD", 5, 2), (Lines{"AAAA", "BBBB"}));
    EXPECT_EQ(messageLines("ABCDEFGHIJ", 4, 2), (Lines{"ABCD", "EFGH"}));
    EXPECT_EQ(messageLines("LP: NO\nSUCH\tPRINTER\x1b[2J", 77, 2),
              Lines{"LP: NO SUCH PRINTER [2J"});
    EXPECT_EQ(messageLines("", 77, 2), Lines{});
}

// Runs the whole dialogue from scripted keys, then compares the screen and the bytes the printer
// got with the blocks kept here. The expected blocks hold for the three entries of
// addThreeEntries() with the seven lines chosen.
class PrintPhoneBookTest : public testing::OutputScenario {
  protected:
    // One answer for each line question, in the order in which they are asked.
    static constexpr std::array<const char*, 7> kAllYes = {"y", "y", "y", "y", "y", "y", "y"};

    // The keys of one pass through the dialogue, up to the copies.
    static std::string dialogue(const std::string& port, const std::string& entryNumber,
                                const std::array<const char*, 7>& answers,
                                const std::string& copies) {
        // An empty string becomes a bare Enter, which for the entry number means the whole list.
        // The closing question is left unanswered: a test adds "n<Enter>" to get back to the menu,
        // or adds nothing to stop at that question and look at the screen.
        std::string script = port + "<Enter>" + entryNumber + "<Enter>";
        for (const char* answer : answers) script += std::string(answer) + "<Enter>";
        return script + copies + "<Enter>";
    }

    // The entries get the numbers 1 to 3 in this order. The second has no title or comment and the
    // third has just a company and a name, so the printouts also cover lines made from empty
    // fields.
    void addThreeEntries() {
        addEntry({"ACME", "JOHN", "SMITH", "BOSS", "1 MAIN ST", "SPRINGFIELD", "IL", "62701",
                  "555-1234", "OLD FRIEND"});
        addEntry({"BETA", "MARY", "JONES", "", "2 OAK AVE", "DOVER", "DE", "19901", "555-9876"});
        addEntry({"GAMMA", "ANN", "LEE"});
    }

    // Seven lines, each ended by CR LF: six with text and the empty one that ends a full block.
    static constexpr std::string_view kAcmeBlock =
        "ACME\r\nJOHN SMITH BOSS\r\n1 MAIN ST\r\nSPRINGFIELD, IL 62701\r\n555-1234\r\n"
        "OLD FRIEND\r\n\r\n";
    // The blank after JONES stands before the empty title. Of the two empty lines at the end, the
    // first is the missing comment and the second ends the block.
    static constexpr std::string_view kBetaBlock =
        "BETA\r\nMARY JONES \r\n2 OAK AVE\r\nDOVER, DE 19901\r\n555-9876\r\n\r\n\r\n";
    // Seven lines like the others, though just three hold characters: address, phone number and
    // comment are empty but were chosen, so they keep their lines.
    static constexpr std::string_view kGammaBlock = "GAMMA\r\nANN LEE \r\n\r\n,  \r\n\r\n\r\n\r\n";

    static std::string allLinesOfThreeEntries() {
        return std::string(kAcmeBlock) + std::string(kBetaBlock) + std::string(kGammaBlock);
    }

    // With times at 0 the result is empty, which is what the cases without copies expect.
    static std::string repeated(const std::string& text, int times) {
        std::string all;
        for (int i = 0; i < times; ++i) all += text;
        return all;
    }

    // The inside of a row from column 3 to 79.
    std::string inside(int r) const {
        // Takes 77 columns from column 3 and cuts the blanks at the end. On a blank row
        // find_last_not_of() returns npos, npos + 1 wraps to 0, and the erase leaves an empty
        // string.
        std::string line = text(r, 3, 77);
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }
};

TEST_F(PrintPhoneBookTest, DialogueShowsEachPromptOnItsRow) {
    addThreeEntries();
    // Port 1, a bare Enter for the whole list and seven answers; the keys run out at the question
    // for the copies, so the screen is seen with the earlier prompts still on it.
    keys("1<Enter><Enter>y<Enter>y<Enter>y<Enter>y<Enter>y<Enter>y<Enter>y<Enter>");
    runUntilKeysRunOut([&] { printPhoneBook(state()); });

    EXPECT_EQ(cell(1, 1).glyph, 218);
    EXPECT_EQ(cell(24, 80).glyph, 217);
    EXPECT_EQ(cell(12, 80).glyph, 179);
    EXPECT_EQ(cell(1, 1).fg, 13);
    EXPECT_EQ(inside(3), "SELECT PRINTER PORT:");
    EXPECT_EQ(inside(4), "1) LPT1");
    EXPECT_EQ(inside(5), "2) LPT2");
    // The typed port stays visible behind its question.
    EXPECT_EQ(inside(6), "WHICH ONE DO YOU USE? 1");
    EXPECT_EQ(cell(3, 3).fg, 15);
    EXPECT_EQ(cell(6, 3).fg, 15);
    const std::vector<std::string> labels = {
        "1) COMPANY NAME",          "2) NAME",         "3) TITLE",  "4) ADDRESS",
        "5) CITY, STATE, ZIP CODE", "6) PHONE NUMBER", "7) COMMENT"};
    for (int j = 0; j < 7; ++j) {
        EXPECT_EQ(inside(8 + j), labels[j]);
        EXPECT_EQ(cell(8 + j, 3).fg, 15) << "row " << 8 + j;
    }
    EXPECT_EQ(inside(16), "INPUT NUMBER OF ENTRY YOU WANT TO PRINT OR ENTER FOR ALL:");
    EXPECT_EQ(cell(16, 3).fg, 14);
    // This looks at the row as text, where a cell of code 0 reads as a blank. The loop below
    // checks the cells themselves, since here the two cannot be told apart.
    EXPECT_EQ(inside(18), "");
    // The last question was cleared with 40 cells of code 0.
    for (int c = 3; c <= 42; ++c) EXPECT_EQ(cell(18, c).glyph, 0) << "column " << c;
    // The first cell after the cleared ones, still an ordinary blank: the clearing goes no further
    // than column 42.
    EXPECT_EQ(cell(18, 43).glyph, ' ');
    EXPECT_EQ(inside(20), "SET NUMBER OF COPIES:");
    EXPECT_EQ(cell(20, 3).fg, 14);
    EXPECT_EQ(cell(20, 3).bg, 0);
    // The prompt's 21 characters fill columns 3 to 23; after one blank the answer starts at column
    // 25.
    EXPECT_EQ(screen().cursorColumn(), 25);
    // Nothing may go out before the number of copies is known.
    EXPECT_EQ(printed(), "");
}

TEST_F(PrintPhoneBookTest, LineQuestionsShareRowEighteenOneAtATime) {
    addThreeEntries();
    // Grows by one answer per round. Each round goes through the dialogue from its start and runs
    // out of keys at question j.
    std::string script = "1<Enter><Enter>";
    for (int j = 1; j <= 7; ++j) {
        SCOPED_TRACE(j);
        keys(script);
        runUntilKeysRunOut([&] { printPhoneBook(state()); });
        // The text has 30 characters and the ten blanks make up the 40 cells that are cleared
        // between questions. They show that the "yes" typed to the question before is gone.
        EXPECT_EQ(text(18, 3, 40),
                  "DO YOU WANT TO PRINT LINE " + std::to_string(j) + " ? " + std::string(10, ' '));
        EXPECT_EQ(cell(18, 3).fg, 14);
        EXPECT_EQ(inside(19), "");
        EXPECT_EQ(inside(17), "");
        script += "yes<Enter>";
    }
}

// The typed number goes through the same limits as in the CopiesOf test: "2.5" prints the list
// twice, "-2" not at all, and "1e30" prints it kMaxCopies times.
TEST_F(PrintPhoneBookTest, CopiesPrintTheWholeListOncePerCopyInOneJob) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"1", 1}, {"2", 2}, {"2.5", 2}, {"0", 0}, {"-2", 0}, {"1e30", kMaxCopies}};
    addThreeEntries();
    for (const auto& [copies, times] : cases) {
        SCOPED_TRACE(copies);
        std::filesystem::remove(dir() / "printed");
        std::filesystem::remove(dir() / "jobs");
        keys(dialogue("1", "", kAllYes, copies) + "n<Enter>");
        EXPECT_EQ(printPhoneBook(state()), Destination::MainMenu);
        // No key may be left over: the dialogue asked exactly as many questions as the script
        // answers.
        EXPECT_EQ(keysLeft(), 0u);
        EXPECT_EQ(printed(), repeated(allLinesOfThreeEntries(), times));
        // Several copies still make one job. For zero copies the number of jobs is left open; that
        // case just requires that no text was printed.
        if (times > 0) {
            EXPECT_EQ(spoolerJobs(), 1);
        }
    }
}

// The first half stops at the closing question to look at its row, which is the one the copies
// prompt had. The second half answers it with yes and goes through a complete second dialogue,
// from the port on.
TEST_F(PrintPhoneBookTest, ClosingQuestionAfterPrintingAndYesStartsAgain) {
    addThreeEntries();
    keys(dialogue("2", "3", kAllYes, "1"));
    runUntilKeysRunOut([&] { printPhoneBook(state()); });
    EXPECT_EQ(inside(20), "DO YOU WANT PRINT ANOTHER LIST?");
    EXPECT_EQ(cell(20, 3).fg, 15);
    EXPECT_EQ(inside(22), "");
    EXPECT_EQ(printed(), kGammaBlock);

    std::filesystem::remove(dir() / "printed");
    std::filesystem::remove(dir() / "jobs");
    // The first letter decides, in either case: "Y" is a yes, while "nY", "x" and an empty answer
    // are not. So just the company line is chosen, and the block is BETA and five empty lines.
    const std::array<const char*, 7> companyOnly = {"Y", "n", "", "no", "x", "N", "nY"};
    keys(dialogue("1", "1", kAllYes, "1") + "Yes<Enter>" + dialogue("1", "2", companyOnly, "1") +
         "n<Enter>");
    EXPECT_EQ(printPhoneBook(state()), Destination::MainMenu);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_EQ(printed(), std::string(kAcmeBlock) + "BETA\r\n\r\n\r\n\r\n\r\n\r\n");
    // Each pass through the dialogue opens a job of its own.
    EXPECT_EQ(spoolerJobs(), 2);
}

// Unlike the copies, an entry number is rounded to the nearest whole number, and a half goes to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4.
TEST_F(PrintPhoneBookTest, EntryNumbersRoundHalfToEven) {
    addThreeEntries();
    // A fourth entry is needed for 3.5 and 4.4, which both come to 4.
    addEntry({"DELTA"});
    const std::array<const char*, 7> companyOnly = {"y", "", "", "", "", "", ""};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2.5", "BETA"}, {"3.5", "DELTA"}, {"0.6", "ACME"}, {"4.4", "DELTA"}};
    for (const auto& [number, company] : cases) {
        SCOPED_TRACE(number);
        std::filesystem::remove(dir() / "printed");
        keys(dialogue("1", number, companyOnly, "1") + "n<Enter>");
        printPhoneBook(state());
        EXPECT_EQ(printed(), company + "\r\n\r\n\r\n\r\n\r\n\r\n");
    }
}

TEST_F(PrintPhoneBookTest, NumberWithoutEntryPrintsNothingAndSaysSo) {
    addThreeEntries();
    for (const std::string number : {"4", "3.6", "-1", "0.4", "1e30", "-1e30"}) {
        SCOPED_TRACE(number);
        keys(dialogue("1", number, kAllYes, "2"));
        runUntilKeysRunOut([&] { printPhoneBook(state()); });
        EXPECT_EQ(inside(22), "THERE IS NO ENTRY FOR THAT NUMBER!!");
        EXPECT_EQ(inside(20), "DO YOU WANT PRINT ANOTHER LIST?");
        EXPECT_EQ(printed(), "");
        EXPECT_EQ(spoolerJobs(), 0);  // the printer was not opened
    }
}

// A message that nothing was printed stays until the closing question is
// answered by a line typed once it shows; after a printout a line typed
// ahead answers it.
TEST_F(PrintPhoneBookTest, ALineTypedAheadAnswersTheClosingQuestionOnlyAfterAPrintout) {
    // The number of keys left tells which line answered the closing question: 0 when the Enter
    // typed ahead was dropped and "n<Enter>" was read, 2 when that Enter was the answer and
    // "n<Enter>" stayed unread.
    struct Case {
        const char* what;
        std::string entryNumber;
        std::string spooler;
        std::string_view message;
        std::size_t keysLeftAfter;
    };
    const Case cases[] = {
        {"no entry for the number", "4", "spooler.sh", "THERE IS NO ENTRY FOR THAT NUMBER!!", 0},
        {"printer error", "", "no-such-spooler", "PRINTER ERROR: LPT1:", 0},
        {"printed", "", "spooler.sh", "", 2},
    };
    addThreeEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::PrinterOptions printer = stubPrinter();
        // A name that does not exist in the directory makes the spooler fail to start, which gives
        // the printer error of the second case.
        printer.spooler = (dir() / c.spooler).string();
        usePrinter(printer);
        keys(dialogue("1", c.entryNumber, kAllYes, "1"));
        keysAhead("<Enter>");
        keys("n<Enter>");
        EXPECT_EQ(printPhoneBook(state()), Destination::MainMenu);
        // rfind() from position 0 asks whether the row begins with the message. The empty message
        // of the printed case matches any row, so there the keys left are the real check.
        EXPECT_EQ(inside(22).rfind(c.message, 0), 0u) << inside(22);
        EXPECT_EQ(keysLeft(), c.keysLeftAfter);
        while (keysLeft() > 0) console().pollKey();
    }
}

// Asking for the whole list of an empty book is no error: row 22 stays empty, unlike for a number
// without an entry.
TEST_F(PrintPhoneBookTest, EmptyBookPrintsNothingAndStillAsksTheClosingQuestion) {
    keys(dialogue("1", "", kAllYes, "3"));
    runUntilKeysRunOut([&] { printPhoneBook(state()); });
    EXPECT_EQ(inside(20), "DO YOU WANT PRINT ANOTHER LIST?");
    EXPECT_EQ(inside(22), "");
    EXPECT_EQ(printed(), "");
}

// The port is compared with 2 as typed, without rounding, so "2.5" goes to the first device.
TEST_F(PrintPhoneBookTest, PortTwoPrintsOnTheSecondDeviceEveryOtherNumberOnTheFirst) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1", "lp0"}, {"2", "lp1"}, {"3", "lp0"}, {"0", "lp0"}, {"-2", "lp0"}, {"2.5", "lp0"}};
    addThreeEntries();
    const std::array<const char*, 7> companyOnly = {"y", "", "", "", "", "", ""};
    platform::PrinterOptions printer = stubPrinter();
    // With device files in this directory the printout goes straight to the device and the spooler
    // is not used.
    printer.deviceDirectory = dir() / "devices";
    std::filesystem::create_directory(printer.deviceDirectory);
    usePrinter(printer);
    for (const auto& [port, device] : cases) {
        SCOPED_TRACE(port);
        // Both files are emptied before each case: they must exist to be found as devices, and
        // what they hold afterwards must come from this printout.
        dir().write("devices/lp0", "");
        dir().write("devices/lp1", "");
        keys(dialogue(port, "2", companyOnly, "1") + "n<Enter>");
        EXPECT_EQ(printPhoneBook(state()), Destination::MainMenu);
        EXPECT_EQ(dir().read("devices/" + device), "BETA\r\n\r\n\r\n\r\n\r\n\r\n");
        EXPECT_EQ(dir().read(device == "lp0" ? "devices/lp1" : "devices/lp0"), "");
        EXPECT_EQ(printed(), "");  // no spooler when the device is there
    }
}

// A request to end the program during a long printout takes effect after
// the entry being printed; the job is cancelled (the stand-in spooler never
// sees the end of its input) and the request goes on to the caller, which
// saves the book.
TEST_F(PrintPhoneBookTest, TerminationDuringAPrintoutCancelsItsJob) {
    addThreeEntries();
    keys(dialogue("1", "", kAllYes, "2"));
    // After the first entry of the second copy: three entries have gone out.
    timedTerminal().terminateAtCheck(4, SIGTERM);
    // Stays 0 when nothing is thrown, so a request that got lost on its way to the caller fails
    // the comparison below.
    int signal = 0;
    try {
        printPhoneBook(state());
    } catch (const console::Terminated& terminated) {
        signal = terminated.signal();
    }
    EXPECT_EQ(signal, SIGTERM);
    EXPECT_EQ(spoolerJobs(), 0);
    EXPECT_EQ(book().entryCount(), 3);
}

TEST_F(PrintPhoneBookTest, UnreachablePrinterGetsAMessageAndTheProgramGoesOn) {
    // Reads its whole input before it fails, so the error is known from the exit status and not
    // from a broken pipe.
    dir().write("failing.sh",
                "#!/bin/sh\ncat >/dev/null\necho 'lp: printer on fire' >&2\nexit 3\n");
    // Never reads its input. The exec puts sleep in the shell's place, so ending the started
    // process ends the sleep too, with no child left behind.
    dir().write("hanging.sh", "#!/bin/sh\nexec sleep 30\n");
    for (const char* script : {"failing.sh", "hanging.sh"}) {
        std::filesystem::permissions(dir() / script, std::filesystem::perms::owner_all);
    }
    // The dialogue below chooses port 2, so the device it looks for here is lp1.
    std::filesystem::create_directory(dir() / "notready");
    // A parallel port nobody listens on: nothing reads the FIFO.
    ASSERT_EQ(::mkfifo((dir() / "notready" / "lp1").c_str(), 0600), 0);

    struct Case {
        std::string name;
        platform::PrinterOptions printer;
    };
    std::vector<Case> cases = {{"no spooler", stubPrinter()},
                               {"failing spooler", stubPrinter()},
                               {"hanging spooler", stubPrinter()},
                               {"device not ready", stubPrinter()}};
    cases[0].printer.spooler = (dir() / "no-such-spooler").string();
    cases[1].printer.spooler = (dir() / "failing.sh").string();
    cases[2].printer.spooler = (dir() / "hanging.sh").string();
    // Far shorter than the script's 30 seconds, so the case ends by the time limit and not because
    // the spooler finishes.
    cases[2].printer.timeout = std::chrono::milliseconds(200);
    cases[3].printer.deviceDirectory = dir() / "notready";

    addThreeEntries();
    const phonebook::PhoneBook before = book();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        usePrinter(c.printer);
        keys(dialogue("2", "", kAllYes, "1"));
        runUntilKeysRunOut([&] { printPhoneBook(state()); });
        // A long message goes on in row 23; it was split at a blank, so a blank joins the two
        // parts again.
        const std::string message = inside(22) + " " + inside(23);
        EXPECT_EQ(message.rfind("PRINTER ERROR: LPT2", 0), 0u) << message;
        EXPECT_EQ(inside(20), "DO YOU WANT PRINT ANOTHER LIST?");
        EXPECT_EQ(text(22, 80, 1), text(12, 80, 1));  // the frame is kept

        // The same failure once more, this time with the closing question answered: the way back
        // to the menu must be open after an error.
        usePrinter(c.printer);
        keys(dialogue("2", "", kAllYes, "1") + "n<Enter>");
        EXPECT_EQ(printPhoneBook(state()), Destination::MainMenu);
        EXPECT_EQ(keysLeft(), 0u);
    }
    EXPECT_EQ(printed(), "");
    // Entry by entry, since a failed printout must leave the contents of the book as they were and
    // not just their number.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(book().entry(p), before.entry(p));
    EXPECT_EQ(book().entryCount(), 3);
}

// A spooler's long message in its own language: word by word on rows 22 and
// 23 inside the frame, its letters as PC characters, no frame glyph among
// them and the frame whole around them.
TEST_F(PrintPhoneBookTest, ALongSpoolerMessageWrapsAtItsWordsInsideTheFrame) {
    // The octal escapes are UTF-8 bytes: \342\200\223 is a dash and \303\251 an e with an acute
    // accent. \047 is the apostrophe, which cannot be written directly inside the shell's single
    // quotes.
    dir().write("localized.sh",
                "#!/bin/sh\ncat >/dev/null\nprintf 'lp: Erreur \\342\\200\\223 aucune destination "
                "par d\\303\\251faut n\\047a \\303\\251t\\303\\251 d\\303\\251finie pour "
                "l\\047impression\\n' >&2\nexit 1\n");
    std::filesystem::permissions(dir() / "localized.sh", std::filesystem::perms::owner_all);
    platform::PrinterOptions printer = stubPrinter();
    printer.spooler = (dir() / "localized.sh").string();
    usePrinter(printer);
    addThreeEntries();
    keys(dialogue("1", "", kAllYes, "1"));
    runUntilKeysRunOut([&] { printPhoneBook(state()); });

    // The accented letter has the PC code 0x82; the dash has none and becomes "?". The literal is
    // broken after \x82 where an "f" follows, because the compiler would read that letter as one
    // more hex digit.
    const std::string message =
        "PRINTER ERROR: LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 1: lp: Erreur ? aucune "
        "destination par d\x82"
        "faut n'a \x82t\x82 d\x82"
        "finie pour l'impression";
    // 76 characters: the "?" after them would end in the frame's column.
    EXPECT_EQ(inside(22),
              "PRINTER ERROR: LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 1: lp: Erreur");
    EXPECT_EQ(inside(22) + " " + inside(23), message);
    for (const int r : {22, 23}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(text(r, 1, 1), text(12, 1, 1));  // the frame's sides
        EXPECT_EQ(text(r, 80, 1), text(12, 80, 1));
        // Columns 2 to 79, all that lies between the two sides of the frame.
        const std::string row = text(r, 2, 78);
        EXPECT_EQ(std::count_if(row.begin(), row.end(),
                                [](char c) {
                                    // A plain char may be signed, and codes from 0x80 up would
                                    // then be negative and miss the range below.
                                    const auto glyph = static_cast<unsigned char>(c);
                                    return glyph >= 0xB3 && glyph <= 0xDA;
                                }),
                  0)
            << "a frame glyph in the message";
    }
    EXPECT_EQ(text(24, 2, 1), text(24, 40, 1));  // the frame's bottom
}

}  // namespace
}  // namespace telidx::printing
