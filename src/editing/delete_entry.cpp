// Deleting entries: choose, confirm, remove, and perhaps another.
#include "editing/delete_entry.h"

#include <optional>

#include "editing/entry_choice.h"
#include "phonebook/entry_display.h"

namespace telidx::editing {
namespace {

bool isYes(const console::Key& key) {
    return key.character == 'Y' || key.character == 'y';
}

void showDeleteListing(shell::ProgramState& state) {
    console::Console& console = state.console;
    startListingScreen(console);
    // Only the Enter that ends the line matters; the text is dropped.
    console.inputText("PRESS ENTER TO START: ", console::PromptForm::Plain);
    phonebook::listEntries(console, state.book);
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
bool deleteOneEntry(shell::ProgramState& state) {
    console::Console& console = state.console;
    const std::optional<double> typed = chooseEntry(state, deleteChoice());
    if (!typed) return false;
    const auto position = static_cast<int>(phonebook::positionOf(*typed));

    console.printLine("");
    phonebook::printEntryBlock(console, state.book, *typed, position, phonebook::RuleLine::Without);
    console.printLine("");
    console.printLine("");
    console.printText("ARE YOU SURE YOU WANT TO DELETE THIS ENTRY? ");
    if (!isYes(console.waitKey())) return false;

    state.book.deleteEntry(position);
    state.bookChanged = true;
    console.printText("RECORD #");
    console.printNumber(*typed);
    console.printLine("DELETED!!!");
    console.printText("DO YOU WANT TO DELETE ANOTHER ENTRY");
    return isYes(console.waitKey());
}

}  // namespace

shell::Destination deleteEntries(shell::ProgramState& state) {
    while (deleteOneEntry(state)) {
    }
    return shell::Destination::EditMenu;
}

}  // namespace telidx::editing
