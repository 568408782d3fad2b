// Saving the phone book: the name, the password question, the hidden
// password, the file, and the message that it was saved or why not.
#include "files/save_phone_book.h"

#include <optional>
#include <string>

#include "files/password.h"
#include "files/phone_book_file.h"

namespace telidx::files {
namespace {

using console::Echo;
using console::PromptForm;

bool answersYes(std::string_view answer) {
    return !answer.empty() && (answer.front() == 'Y' || answer.front() == 'y');
}

// The digest line of a password typed without echo on the bracket guide.
std::string askPassword(console::Console& console) {
    console.printLine("INPUT PASSWORD YOU WANT TO USE. NOTE THAT PASSWORD WILL NOT ECHO.");
    console.printLine("[..........]");
    console.locate(4, 2);
    console.setColor(0, 0);
    std::string password = console.inputText("", PromptForm::Plain, Echo::Hidden);
    const WipeOnExit wipePassword(password);
    return makePasswordLine(password);
}

// failure: the reason the file could not be written, if it could not.
void showOutcome(console::Console& console, const std::optional<std::string>& failure) {
    console.setColor(13, 0);
    console.printLine();
    console.printLine();
    if (!failure) {
        console.printLine("FILE SAVED. PRESS ANY KEY TO RETURN TO MAIN MENU...");
    } else {
        console.printLine("FILE COULD NOT BE SAVED");
        console.printLine(*failure);
        console.printLine("PRESS ANY KEY TO RETURN TO MAIN MENU...");
    }
    console.waitKey();
}

}  // namespace

shell::Destination savePhoneBook(shell::ProgramState& state) {
    console::Console& console = state.console;
    console.clearScreen();
    const std::string name =
        console.inputText("ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: ", PromptForm::Plain);
    if (name.empty()) {
        return shell::Destination::MainMenu;
    }
    const std::string answer =
        console.inputText("DO YOU WANT TO PASSWORD PROTECT THIS FILE", PromptForm::Question);
    std::optional<std::string> failure;
    try {
        const std::string passwordLine =
            answersYes(answer) ? askPassword(console) : std::string(kNoPassword);
        writePhoneBookFile(console, name + ".FON", passwordLine, state.book);
        state.bookChanged = false;
        state.loadedPasswordLine = passwordLine;
    } catch (const console::DeviceError& error) {
        failure = error.reason();
    }
    showOutcome(console, failure);
    return shell::Destination::MainMenu;
}

}  // namespace telidx::files
