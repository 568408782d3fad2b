// Saving and loading the ten macro texts. The load's listing is made in the
// process (no scratch file is written) and shown five names to a row in
// print zones of 14 columns; the chosen file is read whole before any key
// changes.
#include "files/macro_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "files/text_file.h"

namespace telidx::files {
namespace {

using console::PromptForm;

constexpr std::size_t kMacroFileNameLength = 8;
constexpr std::array<int, 5> kPrintZones = {1, 15, 29, 43, 57};

void writeMacroFile(console::Console& console, std::string_view fileName,
                    const MacroTable& macros) {
    std::array<std::string_view, 10> lines;
    std::ranges::copy(macros, lines.begin());
    writeTextFile(console, fileName, lines);
}

std::vector<std::string> readListing(console::Console& console) {
    console.openListing(kFileChannel, "*.mac", console::ListingForm::Bare);
    std::vector<std::string> names;
    while (!console.atEnd(kFileChannel)) {
        names.push_back(console.readField(kFileChannel));
    }
    console.closeFile(kFileChannel);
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
    return !name.empty() &&
           std::ranges::find(names, console::cp437::upperAscii(name)) != names.end();
}

void closeQuietly(console::Console& console) {
    try {
        console.closeFile(kFileChannel);
    } catch (const console::DeviceError&) {
        // An input channel has nothing to lose.
    }
}

// The file's lines, at most ten. Throws console::DeviceError, also for a
// line holding bytes this program never writes.
std::vector<std::string> readMacroFile(console::Console& console, const std::string& fileName) {
    console.openForInput(kFileChannel, fileName);
    std::vector<std::string> lines;
    while (lines.size() < std::tuple_size_v<MacroTable> && !console.atEnd(kFileChannel)) {
        lines.push_back(console.readLine(kFileChannel));
        if (!isWrittenText(lines.back())) {
            closeQuietly(console);
            throw console::DeviceError("THE FILE IS NOT A MACRO FILE");
        }
    }
    console.closeFile(kFileChannel);
    return lines;
}

void acknowledgeAtBottom(console::Console& console, std::string_view message) {
    console.locate(25, 1);
    console.printText(message);
    console.waitKey();
}

void showCannotLoad(console::Console& console, std::string_view reason) {
    console.locate(24, 1);
    console.printText("FILE COULD NOT BE LOADED: ");
    console.printText(reason);
    acknowledgeAtBottom(console, "PRESS ANY KEY TO RETURN TO MACRO MENU...");
}

}  // namespace

shell::Destination saveMacros(shell::ProgramState& state) {
    console::Console& console = state.console;
    console.setColor(15, 8);
    console.clearScreen();
    console.locate(3, 1);
    console.printLine("PRESS ENTER ALONE TO RETURN TO MACRO MENU");
    console.locate(4, 1);
    const std::string name =
        console.inputText("ENTER FILE NAME TO SAVE UNDER WITHOUT EXTENSION: ", PromptForm::Plain);
    if (name.empty()) {
        return shell::Destination::MacroScreen;
    }
    std::optional<std::string> failure;
    try {
        writeMacroFile(console, name.substr(0, kMacroFileNameLength) + ".MAC", state.macros);
    } catch (const console::DeviceError& error) {
        failure = error.reason();
    }
    console.locate(6, 1);
    if (!failure) {
        console.printLine("FILE SAVED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
    } else {
        console.printLine("FILE COULD NOT BE SAVED");
        console.printLine(*failure);
        console.printLine("PRESS ANY KEY TO RETURN TO MACRO MENU...");
    }
    console.waitKey();
    return shell::Destination::MacroScreen;
}

shell::Destination loadMacros(shell::ProgramState& state) {
    console::Console& console = state.console;
    console.setColor(15, 8);
    console.clearScreen();
    std::vector<std::string> names;
    try {
        names = readListing(console);
    } catch (const console::DeviceError& error) {
        closeQuietly(console);
        showCannotLoad(console, error.reason());
        return shell::Destination::MacroScreen;
    }
    showListing(console, names);
    console.locate(23, 1);
    const std::string name =
        console.inputText("ENTER FILE NAME TO LOAD WITH EXTENSION: ", PromptForm::Plain);
    if (!isListed(names, name)) {
        acknowledgeAtBottom(console, "FILE NOT FOUND...PRESS ANY KEY TO RETURN TO MACRO MENU...");
        return shell::Destination::MacroScreen;
    }
    std::vector<std::string> lines;
    try {
        lines = readMacroFile(console, name);
    } catch (const console::DeviceError& error) {
        closeQuietly(console);
        showCannotLoad(console, error.reason());
        return shell::Destination::MacroScreen;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        state.macros[k] = lines[k];
        console.setKeyMacro(static_cast<int>(k) + 1, lines[k]);
    }
    acknowledgeAtBottom(console, "FILE LOADED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
    return shell::Destination::MacroScreen;
}

}  // namespace telidx::files
