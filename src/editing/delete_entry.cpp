// Deleting entries: choose, confirm, remove, and perhaps another.
#include "editing/delete_entry.h"

#include <optional>

#include "editing/entry_choice.h"
#include "screen_kit/entry_display.h"
#include "text/ascii.h"

namespace telidx::editing {
namespace {

bool isYes(const console::Key& key) {
    return text::isYes(static_cast<char>(key.character));
}

void showDeleteListing(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    startListingScreen(console);
    // Only the Enter that ends the line matters; the text is dropped.
    console.inputText("PRESS ENTER TO START: ", console::PromptForm::Plain);
    screen_kit::listEntries(console, state.book);
}

EntryChoice deleteChoice() {
    return {
        "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 ALONE FOR LIST: ",
        "INPUT NUMBER OF ENTRY YOU WANT TO DELETE OR 0 FOR NONE: ",
        2,
        showDeleteListing,
    };
}

// One round from the first prompt; true when the user wants another.
bool deleteOneEntry(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    const std::optional<double> typed = chooseEntry(state, deleteChoice());
    if (!typed) return false;
    const auto position = static_cast<int>(phonebook::positionOf(*typed));

    console.printLine("");
    screen_kit::printEntryBlock(console, state.book, *typed, position,
                                screen_kit::RuleLine::Without);
    console.printLine("");
    console.printLine("");
    console.printText("ARE YOU SURE YOU WANT TO DELETE THIS ENTRY? ");
    if (!isYes(console.waitKey(console::TypeAhead::Drop))) return false;

    state.book.deleteEntry(position);
    state.bookChanged = true;
    console.printText("RECORD #");
    console.printNumber(*typed);
    console.printLine("DELETED!!!");
    console.printText("DO YOU WANT TO DELETE ANOTHER ENTRY");
    return isYes(console.waitKey());
}

}  // namespace

screen_kit::Destination deleteEntries(screen_kit::ProgramState& state) {
    while (deleteOneEntry(state)) {
    }
    return screen_kit::Destination::EditMenu;
}

}  // namespace telidx::editing
