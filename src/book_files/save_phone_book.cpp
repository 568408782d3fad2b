// Saving the phone book: the name, the password question, the hidden
// password, the file, and the message that it was saved or why not.
#include "book_files/save_phone_book.h"

#include <cerrno>
#include <optional>
#include <string>

#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "text/ascii.h"
#include "text/secret_text.h"

namespace telidx::book_files {
namespace {

using console::PromptForm;

// What a name may hold so that the load can find its file.
constexpr std::string_view kNameRule =
    "A NAME IS 1 TO 8 CHARACTERS WITHOUT BLANKS, DOTS, COMMAS, / OR \\";

// The digest line of a password typed without echo on the bracket guide.
// Throws platform::Failure when there is not enough memory to hash it.
std::string askPassword(console::Console& console) {
    console.printLine("INPUT PASSWORD YOU WANT TO USE. NOTE THAT PASSWORD WILL NOT ECHO.");
    console.printLine("[..........]");
    console.locate(4, 2);
    const text::SecretText password =
        console.inputHidden("", PromptForm::Plain, console::Colours{0, 0});
    std::optional<std::string> line = phonebook::makePasswordLine(password.view());
    if (!line) platform::failWithErrno(ENOMEM);
    return std::move(*line);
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
    // A key pressed while the file was written must not take the failure
    // away unseen.
    console.waitKey(failure ? console::TypeAhead::Drop : console::TypeAhead::Keep);
}

}  // namespace

screen_kit::Destination savePhoneBook(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    console.clearScreen();
    const std::string name =
        console.inputText("ENTER FILENAME FOR THIS FILE WITHOUT EXTENSION: ", PromptForm::Plain);
    if (name.empty()) {
        return screen_kit::Destination::MainMenu;
    }
    if (!phonebook::isPhoneBookName(name)) {
        showOutcome(console, std::string(kNameRule));
        return screen_kit::Destination::MainMenu;
    }
    const std::string answer =
        console.inputText("DO YOU WANT TO PASSWORD PROTECT THIS FILE", PromptForm::Question);
    std::optional<std::string> failure;
    try {
        const bool protect = text::answersYes(answer);
        const std::string passwordLine =
            protect ? askPassword(console) : std::string(phonebook::kNoPassword);
        // A new protected file is the owner's alone: its digest is open to
        // guessing by anyone who can read it.
        state.directory.replace(
            name + ".FON", phonebook::phoneBookFileText(passwordLine, state.book),
            protect ? platform::NewFileMode::OwnerOnly : platform::NewFileMode::Usual);
        state.bookChanged = false;
        state.keepPasswordLine(passwordLine);
    } catch (const platform::Failure& error) {
        failure = error.reason();
    }
    showOutcome(console, failure);
    return screen_kit::Destination::MainMenu;
}

}  // namespace telidx::book_files
