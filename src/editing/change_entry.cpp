// Changing an entry: choose, confirm, and type the ten fields again.
#include "editing/change_entry.h"

#include <optional>
#include <string>

#include "editing/entry_choice.h"
#include "editing/entry_form.h"
#include "phonebook/entry_layout.h"
#include "screen_kit/entry_display.h"
#include "text/ascii.h"

namespace telidx::editing {
namespace {

void showChangeListing(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    startListingScreen(console);
    // Unlike deleting, any single key starts the listing here.
    console.printLine("PRESS ENTER TO START: ");
    console.waitKey();
    screen_kit::listEntries(console, state.book);
}

EntryChoice changeChoice() {
    return {
        "INPUT NUMBER OF ENTRY YOU WISH TO CHANGE OR 0 ALONE FOR LIST: ",
        "ENTER NUMBER OF ENTRY YOU WANT TO CHANGE OR 0 FOR NONE: ",
        1,
        showChangeListing,
    };
}

void retypeFields(screen_kit::ProgramState& state, int position) {
    console::Console& console = state.console;
    phonebook::PhoneEntry& entry = state.book.entry(position);
    const phonebook::PhoneEntry saved = entry;
    console.printLine("PRESS ENTER ALONE TO LEAVE ENTRY BLANK");
    console.printLine("TYPE A '/' ALONE FOR NO CHANGE");
    console.printLine("");
    for (int field = 1; field <= phonebook::PhoneEntry::kFieldCount; ++field) {
        const std::string typed =
            console.inputText(phonebook::fieldLayout(field).formPrompt, console::PromptForm::Plain);
        entry.field(field) = typed == "/" ? saved.field(field) : typed;
        if (entry.field(field) != saved.field(field)) state.bookChanged = true;
    }
}

// One round from the first prompt; true when the user wants another.
bool changeOneEntry(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    const std::optional<double> typed = chooseEntry(state, changeChoice());
    if (!typed) return false;
    const auto position = static_cast<int>(phonebook::positionOf(*typed));

    console.printLine("");
    screen_kit::printEntryBlock(console, state.book, std::nullopt, position,
                                screen_kit::RuleLine::Without);
    console.printLine("");
    console.printLine("");
    console.printText("ARE YOU SURE YOU WISH TO CHANGE THIS ENTRY? ");
    const console::Key answer = console.waitKey(console::TypeAhead::Drop);
    if (!text::isYes(static_cast<char>(answer.character))) return false;

    retypeFields(state, position);
    console.printLine("");
    console.printLine("");
    const std::string again =
        console.inputText("DO YOU WANT TO CHANGE ANOTHER ENTRY", console::PromptForm::Question);
    return text::answersYes(again);
}

}  // namespace

screen_kit::Destination changeEntries(screen_kit::ProgramState& state) {
    while (changeOneEntry(state)) {
    }
    return screen_kit::Destination::EditMenu;
}

}  // namespace telidx::editing
