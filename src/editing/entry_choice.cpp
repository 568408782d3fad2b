// Choosing an existing entry by number for deleting and changing.
#include "editing/entry_choice.h"

#include "phonebook/phone_book.h"

namespace telidx::editing {
namespace {

double askSecondPrompt(console::Console& console, const EntryChoice& choice) {
    for (int i = 0; i < choice.blankLinesBeforeSecondPrompt; ++i) console.printLine("");
    return console.inputNumber(choice.secondPrompt, console::PromptForm::Plain);
}

}  // namespace

std::optional<double> chooseEntry(screen_kit::ProgramState& state, const EntryChoice& choice) {
    console::Console& console = state.console;
    console.clearScreen();
    double typed = console.inputNumber(choice.firstPrompt, console::PromptForm::Plain);
    if (typed == 0) {
        choice.showListing(state);
        typed = askSecondPrompt(console, choice);
    }
    for (;;) {
        if (typed == 0) return std::nullopt;
        // Compared as typed first, so that no number is rounded before it is
        // known to lie within the book.
        if (typed > state.book.entryCount()) {
            console.printLine("NUMBER TOO LARGE. THERE IS NO ENTRY FOR THAT NUMBER");
        } else if (!phonebook::namesEntry(state.book, typed)) {
            console.printLine("THERE IS NO ENTRY FOR THAT NUMBER!!");
        } else {
            return typed;
        }
        typed = askSecondPrompt(console, choice);
    }
}

void startListingScreen(console::Console& console) {
    console.setColor(12, 8);
    console.clearScreen();
    console.printLine("");
    console.printLine("");
    console.printLine("TO STOP SCROLLING HIT SPACE BAR");
}

}  // namespace telidx::editing
