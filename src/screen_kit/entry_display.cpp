// The entry block, the paced listing of all entries and the clock pause.
#include "screen_kit/entry_display.h"

#include <string>

namespace telidx::screen_kit {
namespace {

constexpr int kFieldColumn = 6;
constexpr double kPauseAfterBlock = 0.7;
constexpr double kSecondsPerDay = 86400.0;
// A small step past the remaining time, so that a clock that wakes exactly
// on time still ends the pause after one sleep.
constexpr double kOvershoot = 0.001;

void printFromFieldColumn(console::Console& console, const std::string& text) {
    console.locate(console.cursorRow(), kFieldColumn);
    console.printLine(text);
}

// The space bar holds the listing at its prompt; true when the user then
// asks to stop. Any other pending key is dropped.
bool userStopsListing(console::Console& console) {
    if (console.pollKey() != " ") return false;
    console.printText("PRESS ENTER TO CONTINUE OR 'S' TO STOP: ");
    const console::Key answer = console.waitKey();
    return answer.character == 'S' || answer.character == 's';
}

}  // namespace

void printEntryBlock(console::Console& console, const phonebook::PhoneBook& book,
                     std::optional<double> label, int position, RuleLine rule) {
    const phonebook::PhoneEntry& e = book.entry(position);
    if (label) {
        console.printNumber(*label);
        console.printText(") ");
        console.printLine(e.company);
    } else {
        printFromFieldColumn(console, e.company);
    }
    printFromFieldColumn(console, e.firstName + " " + e.lastName + " " + e.title);
    printFromFieldColumn(console, e.address);
    printFromFieldColumn(console, e.city + ", " + e.state + " " + e.zipCode);
    printFromFieldColumn(console, e.phoneNumber);
    printFromFieldColumn(console, e.comment);
    if (rule == RuleLine::With) printFromFieldColumn(console, std::string(20, '-'));
}

void listEntries(console::Console& console, const phonebook::PhoneBook& book) {
    console.setColor(13, 8);
    const int n = book.entryCount();
    for (int p = 1; p <= n; ++p) {
        printEntryBlock(console, book, p, p, RuleLine::With);
        const bool stop = userStopsListing(console);
        pauseSeconds(console, kPauseAfterBlock);
        if (stop) break;
    }
    console.printLine("");
    console.printLine("FINISHED DISPLAYING");
    console.printLine("");
    console.printLine("PRESS ANY KEY TO CONTINUE...");
    console.waitKey();
}

void pauseSeconds(console::Console& console, double seconds) {
    const double start = console.secondsSinceMidnight();
    const auto elapsed = [&] {
        double passed = console.secondsSinceMidnight() - start;
        // The reading starts again at 0 after midnight.
        if (passed < 0) passed += kSecondsPerDay;
        return passed;
    };
    for (double passed = elapsed(); !(passed > seconds); passed = elapsed()) {
        console.sleep(seconds - passed + kOvershoot);
    }
}

std::string displayName(const phonebook::PhoneEntry& entry) {
    return entry.firstName + " " + entry.lastName;
}

}  // namespace telidx::screen_kit
