// The search screen: field menu, search text, listing of the matches.
#include "search/search_book.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "phonebook/entry_layout.h"
#include "screen_kit/entry_display.h"
#include "text/ascii.h"

namespace telidx::search {
namespace {

// Searches the phone book in one pass from question to listing. searchBook redraws the field menu
// until menuChoice accepts the typed number; 0 skips the search, and a field number goes on to
// searchField. That asks for the text, walks the book in position order and prints the entries
// that fieldMatches lets through, pausing after each. Both paths end at the main menu, and the
// book is only read.
constexpr double kPauseAfterMatch = 0.7;

bool sameFolded(char a, char b) {
    return text::upperAscii(a) == text::upperAscii(b);
}

void showFieldMenu(console::Console& console) {
    console.setColor(6, 8);
    console.clearScreen();
    console.printLine("SELECT FIELD TO PERFROM SEARCH ON. CHOICES ARE...");
    console.printLine();
    for (int f = 1; f <= phonebook::PhoneEntry::kFieldCount; ++f) {
        console.printLine(std::to_string(f) + ") " +
                          std::string(phonebook::fieldLayout(f).searchChoice));
    }
    console.printLine();
}

// 0 to 10 as a whole number, or nothing for any other answer.
std::optional<int> menuChoice(double answer) {
    // The range test is negated so that NaN, which fails both comparisons, is refused too. It has
    // to come before the cast, because converting a double too large for int is undefined.
    if (!(answer >= 0 && answer <= phonebook::PhoneEntry::kFieldCount)) return std::nullopt;
    const int whole = static_cast<int>(answer);
    // 2.5 is cut to 2, which differs from 2.5, so it is refused.
    if (whole != answer) return std::nullopt;
    return whole;
}

}  // namespace

bool fieldMatches(std::string_view value, std::string_view text) {
    // std::search finds an empty text at begin(), which equals end() when the value is empty too,
    // so without this line entries with a blank field would be missed.
    if (text.empty()) return true;
    return std::search(value.begin(), value.end(), text.begin(), text.end(), sameFolded) !=
           value.end();
}

screen_kit::Destination searchBook(screen_kit::ProgramState& state) {
    for (;;) {
        showFieldMenu(state.console);
        const double answer = state.console.inputNumber(
            "WHICH FIELD DO YOU WANT TO SEARCH OR 0 TO RETURN TO MAIN MENU",
            console::PromptForm::Question);
        const std::optional<int> choice = menuChoice(answer);
        if (!choice) continue;
        if (*choice != 0) searchField(state.console, state.book, *choice);
        return screen_kit::Destination::MainMenu;
    }
}

void searchField(console::Console& console, const phonebook::PhoneBook& book, int field) {
    console.printLine();
    console.printLine();
    const std::string text =
        console.inputText("INPUT TEXT YOU WANT TO SEARCH FOR: ", console::PromptForm::Plain);
    console.printLine();
    console.printLine("TO STOP SCROLLING HIT SPACE BAR...");

    const int count = book.entryCount();
    for (int position = 1; position <= count; ++position) {
        // Entries that do not match are skipped without a pause or a look at the keyboard, so the
        // space bar takes effect only after a printed match.
        if (!fieldMatches(book.entry(position).field(field), text)) continue;
        screen_kit::printEntryBlock(console, book, position, position, screen_kit::RuleLine::With);
        if (console.pollKey() == " ") {
            console.inputText("PRESS ENTER TO CONTINUE: ", console::PromptForm::Plain);
        }
        screen_kit::pauseSeconds(console, kPauseAfterMatch);
    }

    console.printLine();
    console.printLine("THAT'S ALL THERE IS. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    console.waitKey();
}

}  // namespace telidx::search
