// Starting a new phone book from the main menu.
#include "editing/new_phone_book.h"

#include "editing/entry_form.h"
#include "phonebook/password.h"
#include "text/ascii.h"

namespace telidx::editing {

screen_kit::Destination startNewPhoneBook(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    // Over the main menu, in the colours it leaves in effect.
    console.locate(19, 3);
    console.printLine("IF YOU CONTINUE CURRENT ENTRIES WILL BE LOST");
    console.locate(20, 3);
    console.printText("DO YOU WANT TO CONTINUE? ");
    // Keys typed before the question showed (the Enters that dismissed a
    // message and chose this row) must not empty a book that holds entries.
    const console::Key answer = console.waitKey(
        state.book.entryCount() > 0 ? console::TypeAhead::Drop : console::TypeAhead::Keep);
    if (text::isNo(static_cast<char>(answer.character))) return screen_kit::Destination::MainMenu;

    state.book.clearBook();
    state.bookChanged = true;
    // A new book comes from no file, so it has no password of one.
    state.keepPasswordLine(phonebook::kNoPassword);
    enterEntries(state, ClosingPrompt::Continue);
    return screen_kit::Destination::MainMenu;
}

}  // namespace telidx::editing
