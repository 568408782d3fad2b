// Loading a phone book: the listing made in the process (no scratch file is
// written), the search by listing key, the hidden password, and the entries
// read into a copy of the book that replaces it once the file was read.
#include "files/load_phone_book.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "files/password.h"
#include "files/phone_book_file.h"
#include "files/text_file.h"

namespace telidx::files {
namespace {

using console::Echo;
using console::PromptForm;

// The four heading lines of the full listing are read but not shown.
constexpr std::size_t kListingHeadingLines = 4;

std::vector<std::string> showListing(console::Console& console) {
    console.openListing(kFileChannel, "*.FON", console::ListingForm::Full);
    std::vector<std::string> values;
    while (!console.atEnd(kFileChannel)) {
        values.push_back(console.readField(kFileChannel));
        if (values.size() > kListingHeadingLines) {
            console.printLine(values.back());
        }
    }
    console.closeFile(kFileChannel);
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
    const std::string key = listingKey(name);
    return std::ranges::any_of(listing, [&key](const std::string& value) {
        return std::string_view(value).substr(0, kListingNameLength) == key;
    });
}

void closeQuietly(console::Console& console) {
    try {
        console.closeFile(kFileChannel);
    } catch (const console::DeviceError&) {
        // An input channel has nothing to lose.
    }
}

void acknowledge(console::Console& console, std::initializer_list<std::string_view> lines) {
    console.setColor(9, 8);
    console.printLine();
    for (const std::string_view line : lines) {
        console.printLine(line);
    }
    console.waitKey();
}

void showCannotLoad(console::Console& console, std::string_view reason) {
    acknowledge(console,
                {"FILE COULD NOT BE LOADED", reason, "PRESS ANY KEY TO RETURN TO MAIN MENU..."});
}

// Opens the file and reads its password line. Throws console::DeviceError
// when it cannot be read or is no phone book file.
std::string readPasswordLine(console::Console& console, const std::string& fileName) {
    console.openForInput(kFileChannel, fileName);
    if (console.atEnd(kFileChannel)) {
        throw console::DeviceError("THE FILE IS EMPTY");
    }
    std::string line = console.readLine(kFileChannel);
    if (!isWrittenText(line)) {
        throw console::DeviceError("THE FILE IS NOT A PHONE BOOK FILE");
    }
    return line;
}

// Asks for the password without echo. nullopt after "ACCESS DENIED";
// otherwise the line to keep for the book: the digest as it stands, and for
// a plain line of an earlier file a digest of it, so the password is not
// held in the clear.
std::optional<std::string> checkPassword(console::Console& console,
                                         const std::string& passwordLine) {
    console.printLine("THIS FILE IS PASSWORD PROTECTED...");
    console.printLine("INPUT THE PASSWORD. NOTE THAT THE PASSWORD WILL NOT ECHO.");
    console.printLine("[..........]");
    console.locate(console.cursorRow() - 1, 2);
    console.setColor(0, 0);
    std::string typed = console.inputText("", PromptForm::Plain, Echo::Hidden);
    const WipeOnExit wipeTyped(typed);
    if (!passwordMatches(passwordLine, typed)) {
        console.setColor(25, 8);
        console.printLine("ACCESS DENIED");
        console.setColor(9, 8);
        console.printLine("PRESS ENTER TO RETURN TO MAIN MENU...");
        console.waitKey();
        closeQuietly(console);
        return std::nullopt;
    }
    if (isDigestLine(passwordLine)) {
        return passwordLine;
    }
    try {
        return makePasswordLine(typed);
    } catch (const console::DeviceError&) {
        // Without memory to hash, keep the line as the file holds it.
        return passwordLine;
    }
}

std::string incompleteMessage(int count) {
    return "FILE INCOMPLETE: " + std::to_string(count) + (count == 1 ? " ENTRY" : " ENTRIES") +
           " READ. PRESS ANY KEY TO RETURN TO MAIN MENU...";
}

}  // namespace

shell::Destination loadPhoneBook(shell::ProgramState& state) {
    console::Console& console = state.console;
    console.setColor(9, 8);
    console.clearScreen();
    console.printLine();
    console.printLine("HERE IS A LIST OF PHONE BOOK FILES ON THE DISK");
    console.printLine("HIT ENTER ALONE TO RETURN TO MAIN MENU");
    std::vector<std::string> listing;
    try {
        listing = showListing(console);
    } catch (const console::DeviceError& error) {
        closeQuietly(console);
        acknowledge(console, {"THE LIST OF FILES COULD NOT BE READ", error.reason(),
                              "PRESS ANY KEY TO RETURN TO MAIN MENU..."});
        return shell::Destination::MainMenu;
    }
    console.printLine();
    console.printLine();
    const std::string name = console.inputText(
        "ENTER FILENAME WITHOUT EXTENSION OF FILE YOU WISH TO LOAD: ", PromptForm::Plain);
    if (name.empty()) {
        return shell::Destination::MainMenu;
    }
    if (!isListed(listing, name)) {
        acknowledge(console, {"FILE NOT FOUND", "PRESS ANY KEY TO RETURN TO MAIN MENU"});
        return shell::Destination::MainMenu;
    }

    // A plain line of an earlier file is the password itself.
    std::string passwordLine;
    const WipeOnExit wipePasswordLine(passwordLine);
    try {
        passwordLine = readPasswordLine(console, name + ".FON");
    } catch (const console::DeviceError& error) {
        closeQuietly(console);
        showCannotLoad(console, error.reason());
        return shell::Destination::MainMenu;
    }
    const std::optional<std::string> keptLine =
        passwordLine == kNoPassword ? passwordLine : checkPassword(console, passwordLine);
    if (!keptLine) {
        return shell::Destination::MainMenu;
    }

    phonebook::PhoneBook loaded = state.book;
    EntriesRead read;
    try {
        read = readPhoneBookEntries(console, kFileChannel, loaded);
    } catch (const console::DeviceError& error) {
        closeQuietly(console);
        showCannotLoad(console, error.reason());
        return shell::Destination::MainMenu;
    }
    closeQuietly(console);
    state.book = std::move(loaded);
    state.bookChanged = false;
    state.loadedPasswordLine = *keptLine;
    const std::string outcome =
        read.complete ? "FILE SUCCESSFULLY LOADED. PRESS ANY KEY TO RETURN TO MAIN MENU..."
                      : incompleteMessage(read.count);
    acknowledge(console, {outcome});
    return shell::Destination::MainMenu;
}

}  // namespace telidx::files
