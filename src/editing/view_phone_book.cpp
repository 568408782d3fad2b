// Viewing the phone book: the listing of all entries, or one by number.
#include "editing/view_phone_book.h"

#include "editing/entry_choice.h"
#include "screen_kit/entry_display.h"

namespace telidx::editing {
namespace {

void showOneEntry(console::Console& console, const phonebook::PhoneBook& book, double typed) {
    if (!phonebook::namesEntry(book, typed)) {
        console.printLine("THERE IS NO ENTRY FOR THAT NUMBER!!");
    } else {
        const auto position = static_cast<int>(phonebook::positionOf(typed));
        screen_kit::printEntryBlock(console, book, typed, position, screen_kit::RuleLine::With);
        console.printLine("");
        console.printLine("");
        console.printText("THIS IS RECORD #");
        console.printNumber(typed);
        console.printLine("");
    }
    console.printLine("PRESS ANY KEY TO CONTINUE...");
    console.waitKey();
}

}  // namespace

screen_kit::Destination viewPhoneBook(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    startListingScreen(console);
    const double typed =
        console.inputNumber("PRESS ENTER TO START OR ENTER NUMBER OF RECORD YOU WISH TO VIEW: ",
                            console::PromptForm::Plain);
    if (typed == 0) {
        screen_kit::listEntries(console, state.book);
    } else {
        showOneEntry(console, state.book, typed);
    }
    return screen_kit::Destination::MainMenu;
}

}  // namespace telidx::editing
