// The print screen: port, entry, lines and copies, then the printout on
// LPT1 or LPT2, once per copy, as one job streamed to the printer line by
// line.
#include "printing/print_phone_book.h"

#include <algorithm>
#include <optional>
#include <string>

#include "console/boxes.h"
#include "text/ascii.h"

namespace telidx::printing {
namespace {

constexpr std::array<std::string_view, kPrintLineCount> kLineLabels = {
    "1) COMPANY NAME",          "2) NAME",         "3) TITLE",   "4) ADDRESS",
    "5) CITY, STATE, ZIP CODE", "6) PHONE NUMBER", "7) COMMENT",
};

constexpr int kBlockLines = 6;
constexpr int kLineQuestionRow = 18;
constexpr int kMessageRow = 22;
constexpr int kMessageColumn = 3;
// Rows 22 and 23, columns 3 to 79: inside the frame.
constexpr std::size_t kMessageWidth = 77;
constexpr std::size_t kMessageRows = 2;

struct PrintRequest {
    double port = 0;
    double entryNumber = 0;
    PrintSelection selection;
    double copies = 0;
};

// Positions first to last; empty when last < first.
struct PositionRange {
    int first = 1;
    int last = 0;
};

std::string portName(double port) {
    return port == 2 ? "LPT2:" : "LPT1:";
}

double askPort(console::Console& console) {
    console.setColor(15, 8);
    console.locate(3, 3);
    console.printLine("SELECT PRINTER PORT:");
    console.locate(4, 3);
    console.printLine("1) LPT1");
    console.locate(5, 3);
    console.printLine("2) LPT2");
    console.locate(6, 3);
    return console.inputNumber("WHICH ONE DO YOU USE", console::PromptForm::Question);
}

void showLineLabels(console::Console& console) {
    for (int j = 0; j < kPrintLineCount; ++j) {
        console.locate(8 + j, 3);
        console.printLine(kLineLabels[j]);
    }
}

// Each question on row 18, cleared before the next one is shown there.
PrintSelection askSelection(console::Console& console) {
    const std::string blanks(40, '\0');
    PrintSelection selection;
    for (int j = 1; j <= kPrintLineCount; ++j) {
        console.locate(kLineQuestionRow, 3);
        console.printText("DO YOU WANT TO PRINT LINE");
        console.printNumber(j);
        selection.chosen[j - 1] =
            text::answersYes(console.inputText("", console::PromptForm::Question));
        console.locate(kLineQuestionRow, 3);
        console.printLine(blanks);
    }
    return selection;
}

PrintRequest askPrintRequest(console::Console& console) {
    console.setColor(13, 8);
    console.clearScreen();
    console::drawFrame(console, console::FrameStyle::SingleLine, 1, 24, 1, 80);

    PrintRequest request;
    request.port = askPort(console);
    showLineLabels(console);
    console.setColor(14, 8);
    console.locate(16, 3);
    request.entryNumber = console.inputNumber(
        "INPUT NUMBER OF ENTRY YOU WANT TO PRINT OR ENTER FOR ALL: ", console::PromptForm::Plain);
    request.selection = askSelection(console);
    console.locate(20, 3);
    request.copies = console.inputNumber("SET NUMBER OF COPIES: ", console::PromptForm::Plain);
    return request;
}

// 0 selects every entry; any other number the one entry it rounds to, or
// nothing when no entry is there.
std::optional<PositionRange> selectedPositions(const phonebook::PhoneBook& book,
                                               double entryNumber) {
    if (entryNumber == 0) return PositionRange{1, book.entryCount()};
    const long long position = phonebook::positionOf(entryNumber);
    if (position < 1 || position > book.entryCount()) return std::nullopt;
    return PositionRange{static_cast<int>(position), static_cast<int>(position)};
}

void showMessage(console::Console& console, std::string_view message) {
    const std::vector<std::string> lines = messageLines(message, kMessageWidth, kMessageRows);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        console.locate(kMessageRow + static_cast<int>(i), kMessageColumn);
        console.printText(lines[i]);
    }
}

// One printer opened and closed for the whole run, so a spooler gets one job.
// A printout streams for as long as the spooler takes to read it, so a
// request to end the program is looked at after each entry; the printer is
// then dropped unclosed, which cancels the job.
void printCopies(screen_kit::ProgramState& state, const PrintRequest& request,
                 PositionRange positions) {
    const phonebook::PhoneBook& book = state.book;
    platform::Printer printer = platform::Printer::open(portName(request.port), state.printer);
    const int copies = copiesOf(request.copies);
    for (int copy = 1; copy <= copies; ++copy) {
        for (int position = positions.first; position <= positions.last; ++position) {
            printEntryLines(printer, book, position, request.selection);
            state.console.checkTerminated();
        }
    }
    printer.close();
}

enum class Outcome { Printed, Failed };

Outcome carryOut(screen_kit::ProgramState& state, const PrintRequest& request) {
    console::Console& console = state.console;
    const std::optional<PositionRange> positions =
        selectedPositions(state.book, request.entryNumber);
    if (!positions) {
        showMessage(console, "THERE IS NO ENTRY FOR THAT NUMBER!!");
        return Outcome::Failed;
    }
    try {
        printCopies(state, request, *positions);
    } catch (const platform::Failure& error) {
        showMessage(console, std::string("PRINTER ERROR: ") + error.reason());
        return Outcome::Failed;
    }
    return Outcome::Printed;
}

// After a message that nothing, or not all, was printed, a line typed while
// the printer was tried does not answer the question and take the message
// away unseen.
bool askAnotherList(console::Console& console, Outcome outcome) {
    console.setColor(15, 8);
    console.locate(20, 3);
    return text::answersYes(console.inputText(
        "DO YOU WANT PRINT ANOTHER LIST", console::PromptForm::Question,
        outcome == Outcome::Failed ? console::TypeAhead::Drop : console::TypeAhead::Keep));
}

}  // namespace

screen_kit::Destination printPhoneBook(screen_kit::ProgramState& state) {
    Outcome outcome = Outcome::Printed;
    do {
        outcome = carryOut(state, askPrintRequest(state.console));
    } while (askAnotherList(state.console, outcome));
    return screen_kit::Destination::MainMenu;
}

std::vector<std::string> entryBlockLines(const phonebook::PhoneEntry& entry,
                                         const PrintSelection& selection) {
    std::vector<std::string> lines;
    if (selection.has(PrintLine::Company)) lines.push_back(entry.company);
    if (selection.has(PrintLine::Name)) {
        std::string name = entry.firstName + ' ' + entry.lastName;
        if (selection.has(PrintLine::Title)) name += ' ' + entry.title;
        lines.push_back(std::move(name));
    }
    if (selection.has(PrintLine::Address)) lines.push_back(entry.address);
    if (selection.has(PrintLine::CityStateZip)) {
        lines.push_back(entry.city + ", " + entry.state + ' ' + entry.zipCode);
    }
    if (selection.has(PrintLine::PhoneNumber)) lines.push_back(entry.phoneNumber);
    if (selection.has(PrintLine::Comment)) lines.push_back(entry.comment);

    const std::size_t printed = lines.size();
    const std::size_t emptyLines = printed == kBlockLines ? 1 : kBlockLines - printed;
    lines.resize(printed + emptyLines);
    return lines;
}

void printEntryLines(platform::Printer& printer, const phonebook::PhoneBook& book, int position,
                     const PrintSelection& selection) {
    for (const std::string& line : entryBlockLines(book.entry(position), selection)) {
        printer.writeLine(line);
    }
}

int copiesOf(double typed) {
    if (!(typed >= 1)) return 0;
    if (typed >= kMaxCopies) return kMaxCopies;
    return static_cast<int>(typed);  // rounded down, as typed >= 1
}

std::vector<std::string> messageLines(std::string_view message, std::size_t width,
                                      std::size_t maxLines) {
    std::string text(message);
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (!rest.empty() && lines.size() < maxLines) {
        rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
        if (rest.empty()) break;
        std::size_t cut = rest.size();
        if (rest.size() > width) {
            const std::size_t blank = rest.rfind(' ', width);
            cut = (blank == std::string_view::npos || blank == 0) ? width : blank;
        }
        std::string_view line = rest.substr(0, cut);
        line.remove_suffix(line.size() - (line.find_last_not_of(' ') + 1));
        lines.emplace_back(line);
        rest.remove_prefix(cut);
    }
    return lines;
}

}  // namespace telidx::printing
