// The setup questionnaire: the opening screen, the modem question, the four
// modem questions in the frame, and the closing, abort and failure screens.
// Every question text stands at column 17; the blanks at the end of some of
// them wipe out what the question before left on that row.
#include "setup/setup_questionnaire.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/boxes.h"
#include "phonebook/phone_config.h"
#include "setup/given_answers.h"
#include "text/ascii.h"

namespace telidx::setup {
namespace {

using console::Console;
using console::PromptForm;

// Asks the setup questions inside one frame and writes the answers to PHONE.CFG. runSetup draws
// the opening screen and asks about the modem; after a yes, askModemQuestions goes through port,
// speed, dialling and initialisation string, stopping at the first invalid answer. The questions
// share rows 9 to 14 without clearing the screen, so each one overprints its predecessor and their
// order and padding depend on each other. The file is written once, after the last answer, and the
// result picks the final screen.
constexpr int kQuestionColumn = 17;
constexpr std::string_view kChoicePrompt = "PLEASE CHOOSE: ";

// Empty until a question gets a valid answer.
struct SetupAnswers {
    // Holds its own colon, because the speed is appended directly after it.
    std::string comPort;
    std::string baudRate;
    std::string dialPrefix;
    std::string initString;
};

std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

std::string padded(std::string_view text, int trailingBlanks) {
    return std::string(text) + blanks(trailingBlanks);
}

void showAt(Console& console, int row, std::string_view text) {
    console.locate(row, kQuestionColumn);
    console.printLine(text);
}

void drawOpeningScreen(Console& console) {
    console.setColor(0, 4);
    console.clearScreen();
    console.setColor(2, 4);
    // The numbers are top and bottom row, then left and right column: the title at row 2, column
    // 27 falls inside this frame, and the questions from column 17 inside the one drawn next.
    console::drawFrame(console, console::FrameStyle::SingleLine, 1, 3, 25, 55);
    console.setColor(14, 4);
    console.locate(2, 27);
    console.printLine("WELCOME TO PHONE BOOK SETUP");
    console.setColor(11, 4);
    console::drawFrame(console, console::FrameStyle::DoubleLine, 5, 18, 15, 65);
    console.setColor(3, 4);
    console.locate(6, 17);
    console.printLine("PLEASE ANSWER THE FOLLOWING QUESTIONS...");
}

// The value offered under the typed number (1 for the first value, 2 for the
// second, ...), or "" when the number is none of them exactly (1.5, 0, 5).
std::string offeredValue(double typed, std::initializer_list<std::string_view> values) {
    int number = 1;
    for (const std::string_view value : values) {
        // The count is compared as a double, so a fraction equals no position. With the four
        // speeds, a typed 3 passes 9600 and 2400 and returns 1200.
        if (typed == number) return std::string(value);
        ++number;
    }
    // The empty string is the mark of an invalid answer that askModemQuestions tests for, so no
    // offered value may itself be empty.
    return {};
}

double askChoice(Console& console, int row) {
    console.locate(row, kQuestionColumn);
    return console.inputNumber(kChoicePrompt, PromptForm::Plain);
}

std::string askComPort(Console& console) {
    showAt(console, 9, "CHOOSE COM PORT MODEM IS CONNECTED TO");
    showAt(console, 10, "1) COM 1");
    showAt(console, 11, "2) COM 2");
    return offeredValue(askChoice(console, 12), {"COM1:", "COM2:"});
}

std::string askBaudRate(Console& console) {
    // 18 characters and 26 blanks make 44, enough to cover the 37 of the COM port question.
    showAt(console, 9, padded("CHOOSE MODEM SPEED", 26));
    showAt(console, 10, "1) 9600 BAUD");
    showAt(console, 11, "2) 2400 BAUD");
    // Row 12 held the COM port prompt: 12 characters and 4 blanks cover its 15 and one typed
    // digit.
    showAt(console, 12, padded("3) 1200 BAUD", 4));
    showAt(console, 13, "4) 300 BAUD");
    return offeredValue(askChoice(console, 14), {"9600", "2400", "1200", "300"});
}

std::string askDialPrefix(Console& console) {
    showAt(console, 9, padded("CHOOSE DIAL TYPE", 7));
    showAt(console, 10, padded("1) TONE", 8));
    showAt(console, 11, padded("2) PULSE", 7));
    // Rows 13 and 14 held the fourth speed and the speed prompt. They are wiped before askChoice,
    // which waits for the answer on row 12 with the finished screen showing.
    showAt(console, 13, blanks(25));
    showAt(console, 14, blanks(25));
    return offeredValue(askChoice(console, 12), {"ATDT", "ATDP"});
}

std::string askInitString(Console& console) {
    // Removes the dialling prompt and its answer from row 12. Rows 9 to 11 need no padding, since
    // the new texts there are longer than the old ones; the longest, 47 characters from column 17,
    // ends at column 63, inside the frame's right edge at 65.
    showAt(console, 12, blanks(26));
    showAt(console, 9, "NOW YOU MUST PICK A MODEM INITIALIZATION STRING");
    showAt(console, 10, "(EX - AT S7=45 S0=0 V1 X1)");
    console.locate(11, kQuestionColumn);
    return console.inputText("ENTER INITIALIZATION STRING: ", PromptForm::Plain);
}

// The four modem questions; nullopt at the first one left without a valid
// answer (a wrong answer is never asked again).
std::optional<SetupAnswers> askModemQuestions(Console& console) {
    SetupAnswers answers;
    answers.comPort = askComPort(console);
    if (answers.comPort.empty()) return std::nullopt;
    answers.baudRate = askBaudRate(console);
    if (answers.baudRate.empty()) return std::nullopt;
    answers.dialPrefix = askDialPrefix(console);
    if (answers.dialPrefix.empty()) return std::nullopt;
    answers.initString = askInitString(console);
    // Emptiness is the only check on this free text; the three answers before it come from fixed
    // lists.
    if (answers.initString.empty()) return std::nullopt;
    return answers;
}

// Joins port and speed into one setting: "COM1:" and "2400" give "COM1:2400". Unlike the overload
// for GivenAnswers, it does not open the device to check it.
phonebook::ModemConfig configurationOf(const SetupAnswers& answers) {
    return {answers.comPort + answers.baudRate, answers.dialPrefix, answers.initString};
}

void showClosingScreen(Console& console) {
    console.setColor(7, 0);
    console.clearScreen();
    console.printLine("YOUR CONFIGURATION INFO HAS BEEN SAVED....");
    console.printLine("THE PHONE BOOK PROGRAM WILL NOW RUN PROPERLY");
    console.printLine("TO START TELIDX TYPE 'TELIDX' AT THE DOS PROMPT");
}

void showAbortScreen(Console& console) {
    console.setColor(7, 0);
    console.clearScreen();
    console.printLine("YOU MUST ANSWER ALL QUESTIONS....");
    console.printLine("CONFIG INFO NOT SAVED....YOU MUST RUN THE CONFIGURATION AGAIN!!");
    console.setColor(23, 0);
    console.printLine("PROGRAM ABORTING...");
}

void showNotSavedScreen(Console& console, const platform::Failure& error) {
    console.setColor(7, 0);
    console.clearScreen();
    console.printLine(std::string("CONFIG INFO COULD NOT BE SAVED: ") + error.reason());
    console.printLine("PHONE.CFG WAS NOT CHANGED.");
}

}  // namespace

SetupOutcome runSetup(Console& console, const platform::Directory& directory) {
    drawOpeningScreen(console);
    console.locate(9, kQuestionColumn);
    // Stands on row 9, where the longer COM port question later covers it.
    const std::string modem = console.inputText("DO YOU HAVE A MODEM", PromptForm::Question);

    // Stays in place when the answer is not a yes, so a run without a modem still writes
    // PHONE.CFG, with the settings of none().
    phonebook::ModemConfig configuration = phonebook::ModemConfig::none();
    if (text::answersYes(modem)) {
        const std::optional<SetupAnswers> answers = askModemQuestions(console);
        if (!answers) {
            showAbortScreen(console);
            // Returns ahead of writeConfiguration, so an incomplete set of answers leaves the
            // existing file alone.
            return SetupOutcome::Aborted;
        }
        configuration = configurationOf(*answers);
    }

    // The optional holds a value only when the write failed; an empty one means the file was
    // replaced.
    if (const std::optional<platform::Failure> error =
            writeConfiguration(directory, configuration)) {
        showNotSavedScreen(console, *error);
        return SetupOutcome::NotSaved;
    }
    showClosingScreen(console);
    return SetupOutcome::Saved;
}

}  // namespace telidx::setup
