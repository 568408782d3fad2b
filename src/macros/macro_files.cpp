// Saving and loading the ten macro texts. The load's listing is made in the
// process (no scratch file is written) and shown five names to a row in
// print zones of 14 columns; the chosen file is read whole before any key
// changes.
#include "macros/macro_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "phonebook/macro_file.h"
#include "text/ascii.h"
#include "text/field_reader.h"

namespace telidx::macros {
namespace {

using console::PromptForm;

constexpr std::array<int, 5> kPrintZones = {1, 15, 29, 43, 57};

// What a name may hold so that the load can list and find its file.
constexpr const char* kNameRule = "A NAME MAY NOT START WITH A DOT NOR HOLD A COMMA, / OR \\";

std::vector<std::string> readListing(const platform::Directory& directory) {
    const std::string listing = directory.listing("*.mac", platform::ListingForm::Bare);
    text::FieldReader reader(listing);
    std::vector<std::string> names;
    while (std::optional<std::string> name = reader.readField()) names.push_back(std::move(*name));
    return names;
}

// After a value, the start of the zone after the one the cursor is in (a
// cursor on a zone's first column is in that zone, so two names never touch);
// from the last zone, column 1 of the next row.
void moveToNextZone(console::Console& console) {
    const int column = console.cursorColumn();
    if (column >= kPrintZones.back() || console.screen().pendingWrap()) {
        console.printLine();
        return;
    }
    const int zone = *std::ranges::find_if(kPrintZones, [column](int z) { return z > column; });
    console.locate(console.cursorRow(), zone);
}

void showListing(console::Console& console, const std::vector<std::string>& names) {
    console.locate(1, 1);
    for (const std::string& name : names) {
        console.printText(name);
        moveToNextZone(console);
    }
}

bool isListed(const std::vector<std::string>& names, const std::string& name) {
    return !name.empty() && std::ranges::find(names, text::upperAscii(name)) != names.end();
}

// The file's lines, at most ten. Throws platform::Failure, also for a
// file that is no macro file.
std::vector<std::string> readMacroFile(const platform::Directory& directory,
                                       const std::string& fileName) {
    std::optional<std::vector<std::string>> lines =
        phonebook::readMacroFile(directory.read(fileName));
    if (!lines) throw platform::Failure("THE FILE IS NOT A MACRO FILE");
    return std::move(*lines);
}

// A failure is told with Drop: only a key pressed once it shows dismisses it.
void acknowledgeAtBottom(console::Console& console, std::string_view message,
                         console::TypeAhead typeAhead) {
    console.locate(25, 1);
    console.printText(message);
    console.waitKey(typeAhead);
}

void showCannotLoad(console::Console& console, std::string_view reason) {
    console.locate(24, 1);
    console.printText("FILE COULD NOT BE LOADED: ");
    console.printText(reason);
    acknowledgeAtBottom(console, "PRESS ANY KEY TO RETURN TO MACRO MENU...",
                        console::TypeAhead::Drop);
}

}  // namespace

screen_kit::Destination saveMacros(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    console.setColor(15, 8);
    console.clearScreen();
    console.locate(3, 1);
    console.printLine("PRESS ENTER ALONE TO RETURN TO MACRO MENU");
    console.locate(4, 1);
    const std::string name =
        console.inputText("ENTER FILE NAME TO SAVE UNDER WITHOUT EXTENSION: ", PromptForm::Plain);
    if (name.empty()) {
        return screen_kit::Destination::MacroScreen;
    }
    std::optional<std::string> failure;
    if (!phonebook::isMacroName(name)) {
        failure = kNameRule;
    } else {
        try {
            state.directory.replace(phonebook::macroFileName(name),
                                    phonebook::macroFileText(console.keyMacros()));
        } catch (const platform::Failure& error) {
            failure = error.reason();
        }
    }
    console.locate(6, 1);
    if (!failure) {
        console.printLine("FILE SAVED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
    } else {
        console.printLine("FILE COULD NOT BE SAVED");
        console.printLine(*failure);
        console.printLine("PRESS ANY KEY TO RETURN TO MACRO MENU...");
    }
    // A failure is dismissed only by a key pressed once it shows.
    console.waitKey(failure ? console::TypeAhead::Drop : console::TypeAhead::Keep);
    return screen_kit::Destination::MacroScreen;
}

screen_kit::Destination loadMacros(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    console.setColor(15, 8);
    console.clearScreen();
    std::vector<std::string> names;
    try {
        names = readListing(state.directory);
    } catch (const platform::Failure& error) {
        showCannotLoad(console, error.reason());
        return screen_kit::Destination::MacroScreen;
    }
    showListing(console, names);
    console.locate(23, 1);
    const std::string name =
        console.inputText("ENTER FILE NAME TO LOAD WITH EXTENSION: ", PromptForm::Plain);
    if (!isListed(names, name)) {
        acknowledgeAtBottom(console, "FILE NOT FOUND...PRESS ANY KEY TO RETURN TO MACRO MENU...",
                            console::TypeAhead::Drop);
        return screen_kit::Destination::MacroScreen;
    }
    std::vector<std::string> lines;
    try {
        lines = readMacroFile(state.directory, name);
    } catch (const platform::Failure& error) {
        showCannotLoad(console, error.reason());
        return screen_kit::Destination::MacroScreen;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        console.setKeyMacro(static_cast<int>(k) + 1, lines[k]);
    }
    acknowledgeAtBottom(console, "FILE LOADED!! PRESS ANY KEY TO RETURN TO MACRO MENU...",
                        console::TypeAhead::Keep);
    return screen_kit::Destination::MacroScreen;
}

}  // namespace telidx::macros
