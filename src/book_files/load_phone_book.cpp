// Loading a phone book: the listing made in the process (no scratch file is
// written), the search by listing key, the hidden password, and the entries
// read into a copy of the book that replaces it once the file was read.
#include "book_files/load_phone_book.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "book_files/rescue_file.h"
#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "text/field_reader.h"
#include "text/secret.h"
#include "text/secret_text.h"

namespace telidx::book_files {
namespace {

using console::PromptForm;

// The four heading lines of the full listing are read but not shown.
constexpr std::size_t kListingHeadingLines = 4;

// Shows the listing items after its headings, each on its own line.
std::vector<std::string> showListing(console::Console& console, std::string_view listing) {
    text::FieldReader reader(listing);
    std::vector<std::string> values;
    while (std::optional<std::string> value = reader.readField()) {
        values.push_back(std::move(*value));
        if (values.size() > kListingHeadingLines) {
            console.printLine(values.back());
        }
    }
    return values;
}

// A listing line starts with the 12 characters of its file's listing name.
constexpr std::size_t kListingNameLength = 12;
constexpr std::size_t kBaseNameLength = 8;

// Only a name that fits the listing's eight columns can be found: a longer
// one could otherwise match the start of a long name the listing shows whole.
bool isListed(const std::vector<std::string>& listing, std::string_view name) {
    if (name.size() > kBaseNameLength) {
        return false;
    }
    const std::string key = phonebook::listingKey(name);
    return std::ranges::any_of(listing, [&key](const std::string& value) {
        return std::string_view(value).substr(0, kListingNameLength) == key;
    });
}

// What a message of the load says: the book was loaded, or it was not (or
// not whole), which only a key pressed once the message shows dismisses.
enum class Outcome { Loaded, Failed };

void acknowledge(console::Console& console, std::initializer_list<std::string_view> lines,
                 Outcome outcome) {
    console.setColor(9, 8);
    console.printLine();
    for (const std::string_view line : lines) {
        console.printLine(line);
    }
    console.waitKey(outcome == Outcome::Failed ? console::TypeAhead::Drop
                                               : console::TypeAhead::Keep);
}

void showCannotLoad(console::Console& console, std::string_view reason) {
    acknowledge(console,
                {"FILE COULD NOT BE LOADED", reason, "PRESS ANY KEY TO RETURN TO MAIN MENU..."},
                Outcome::Failed);
}

// What the password question gave: denied, or granted, with a digest of
// the typed password when the file holds an earlier file's plain password
// line, so that the book keeps a digest rather than the password.
struct Access {
    bool granted = false;
    std::optional<std::string> digest;
};

// The typed password, checked against the line and gone before anything
// else is shown.
Access checkTypedPassword(console::Console& console, std::string_view passwordLine) {
    const text::SecretText typed =
        console.inputHidden("", PromptForm::Plain, console::Colours{0, 0});
    if (!phonebook::passwordMatches(passwordLine, typed.view())) return {};
    if (phonebook::isDigestLine(passwordLine)) return {true, std::nullopt};
    return {true, phonebook::makePasswordLine(typed.view())};
}

// Asks for the password without echo; after "ACCESS DENIED", not granted.
Access askForPassword(console::Console& console, std::string_view passwordLine) {
    console.printLine("THIS FILE IS PASSWORD PROTECTED...");
    console.printLine("INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO.");
    console.printLine("[..........]");
    console.locate(console.cursorRow() - 1, 2);
    Access access = checkTypedPassword(console, passwordLine);
    if (!access.granted) {
        console.setColor(25, 8);
        console.printLine("ACCESS DENIED");
        console.setColor(9, 8);
        console.printLine("PRESS ENTER TO RETURN TO MAIN MENU...");
        // An Enter pressed while the password was checked does not take
        // the refusal away unseen.
        console.waitKey(console::TypeAhead::Drop);
    }
    return access;
}

std::string incompleteMessage(int count) {
    return "FILE INCOMPLETE: " + std::to_string(count) + (count == 1 ? " ENTRY" : " ENTRIES") +
           " READ. PRESS ANY KEY TO RETURN TO MAIN MENU...";
}

std::string leftOutMessage(const phonebook::EntriesRead& read) {
    return "THE FILE HOLDS " + std::to_string(read.entriesInFile) + " ENTRIES. ONLY THE FIRST " +
           std::to_string(read.count) + " WERE LOADED.";
}

// What the screen says once the entries were read.
void showLoaded(console::Console& console, const phonebook::EntriesRead& read) {
    if (read.entriesInFile > read.count) {
        acknowledge(console, {leftOutMessage(read), "PRESS ANY KEY TO RETURN TO MAIN MENU..."},
                    Outcome::Failed);
    } else if (!read.complete) {
        acknowledge(console, {incompleteMessage(read.count)}, Outcome::Failed);
    } else {
        acknowledge(console, {"FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."},
                    Outcome::Loaded);
    }
}

}  // namespace

screen_kit::Destination loadPhoneBook(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    console.setColor(9, 8);
    console.clearScreen();
    console.printLine();
    console.printLine("HERE IS A LIST OF PHONE BOOK FILES ON THE DISK");
    console.printLine("HIT ENTER ALONE TO RETURN TO MAIN MENU");
    std::vector<std::string> listing;
    try {
        listing =
            showListing(console, state.directory.listing("*.FON", platform::ListingForm::Full));
    } catch (const platform::Failure& error) {
        acknowledge(console,
                    {"THE LIST OF FILES COULD NOT BE READ", error.reason(),
                     "PRESS ANY KEY TO RETURN TO MAIN MENU..."},
                    Outcome::Failed);
        return screen_kit::Destination::MainMenu;
    }
    console.printLine();
    console.printLine();
    const std::string name = console.inputText(
        "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: ", PromptForm::Plain);
    if (name.empty()) {
        return screen_kit::Destination::MainMenu;
    }
    if (!isListed(listing, name)) {
        acknowledge(console, {"FILE NOT FOUND", "PRESS ANY KEY TO RETURN TO MAIN MENU"},
                    Outcome::Failed);
        return screen_kit::Destination::MainMenu;
    }

    // The file may hold a plain password of an earlier file: its text is
    // wiped however the load ends, and the password line is only ever a view
    // into it.
    std::string fileText;
    const text::WipeOnExit wipeFileText(fileText);
    try {
        fileText = state.directory.read(name + ".FON");
    } catch (const platform::Failure& error) {
        showCannotLoad(console, error.reason());
        return screen_kit::Destination::MainMenu;
    }
    text::FieldReader file(fileText);
    const auto opened = phonebook::openPhoneBookFile(file);
    if (const auto* notABook = std::get_if<phonebook::NotAPhoneBook>(&opened)) {
        showCannotLoad(console, *notABook == phonebook::NotAPhoneBook::Empty
                                    ? "THE FILE IS EMPTY"
                                    : "THE FILE IS NOT A PHONE BOOK FILE");
        return screen_kit::Destination::MainMenu;
    }
    const std::string_view passwordLine = std::get<std::string_view>(opened);
    Access access{true, std::nullopt};
    if (passwordLine != phonebook::kNoPassword) access = askForPassword(console, passwordLine);
    if (!access.granted) {
        return screen_kit::Destination::MainMenu;
    }

    phonebook::PhoneBook loaded = state.book;
    const phonebook::EntriesRead read = phonebook::readPhoneBookEntries(file, loaded);
    // The book replaced may hold changes never saved: they are kept first.
    rescueUnsavedBook(state);
    state.book = std::move(loaded);
    state.bookChanged = false;
    // A plain line stays as the file holds it only when there was no memory
    // to hash the password.
    state.keepPasswordLine(access.digest ? *access.digest : passwordLine);
    showLoaded(console, read);
    return screen_kit::Destination::MainMenu;
}

}  // namespace telidx::book_files
