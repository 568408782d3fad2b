// Start-up: the configuration check and the title screen.
#include "shell/startup.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/boxes.h"

namespace telidx::shell {
namespace {

// Loads the modem settings and paints the opening screen. Loading looks for the file, reads three
// fields from it and sorts the outcome into loaded, missing or unreadable, with a message on the
// screen for the last two. The listing and the file use the same channel number, so the listing
// must be closed before the file is opened.
constexpr int kChannel = 1;
// The form a name takes in the full listing: PHONE padded to eight characters, a space, then the
// extension, twelve characters in all.
constexpr std::string_view kConfigurationKey = "PHONE    CFG";
constexpr std::string_view kConfigurationFile = "PHONE.CFG";

// The file under the name the setup program gives it (or in other letter
// case) is found with one look-up. Otherwise the full listing of names
// matching PHONE.CFG is scanned, every item compared as it is read, so a
// listing of any length cannot hide it.
bool listingHoldsConfiguration(console::Console& console) {
    if (console.fileExists(kConfigurationFile)) return true;
    console.openListing(kChannel, kConfigurationFile, console::ListingForm::Full);
    bool found = false;
    while (!console.atEnd(kChannel)) {
        const std::string item = console.readField(kChannel);
        // Compares the start of the item, so text after the name does not matter; an item shorter
        // than twelve characters simply fails to match.
        if (std::string_view(item).substr(0, kConfigurationKey.size()) == kConfigurationKey) {
            found = true;
        }
    }
    console.closeFile(kChannel);
    return found;
}

void readConfigurationFile(console::Console& console, ModemConfig& modem) {
    console.openForInput(kChannel, kConfigurationFile);
    // The fields go into a local first, so a read that throws halfway leaves the caller's settings
    // as they were.
    ModemConfig read;
    read.portSpec = console.readField(kChannel);
    read.dialPrefix = console.readField(kChannel);
    read.initString = console.readField(kChannel);
    console.closeFile(kChannel);
    modem = read;
}

void showMessage(console::Console& console, std::string_view first, std::string_view second) {
    console.setColor(7, 0);
    console.clearScreen();
    console.printLine(first);
    console.printLine(second);
}

// The block letters, "#" standing for the full block.
constexpr std::array<std::pair<int, std::string_view>, 10> kPhoneBookLetters{{
    {7, "#####   #   #   ###   ##   #  #####"},
    {8, "#    #  #   #  #   #  # #  #  #"},
    {9, "#####   #####  #   #  #  # #  ###"},
    {10, "#       #   #  #   #  #  # #  #"},
    {11, "#       #   #   ###   #   ##  #####"},
    {13, "#####    ###    ###   #   #"},
    {14, "#    #  #   #  #   #  #  #"},
    {15, "#####   #   #  #   #  ### "},
    {16, "#    #  #   #  #   #  #  #"},
    {17, "#####    ###    ###   #   #"},
}};

std::string blockLetters(std::string_view pattern) {
    std::string text(pattern);
    std::replace(text.begin(), text.end(), '#', static_cast<char>(console::glyph::kFullBlock));
    return text;
}

}  // namespace

ConfigurationStatus loadConfiguration(console::Console& console, ModemConfig& modem) {
    try {
        if (listingHoldsConfiguration(console)) readConfigurationFile(console, modem);
    } catch (const console::DeviceError& error) {
        // The exception may have come while the channel was open, and the close in the normal path
        // was then skipped.
        console.closeAll();
        showMessage(console, "PHONE.CFG COULD NOT BE READ: " + std::string(error.reason()),
                    "RUN THE SETUP PROGRAM AGAIN: TYPE 'TELCONF' AT THE PROMPT");
        return ConfigurationStatus::Unreadable;
    }
    // Covers both a file that was not found, which leaves a fresh ModemConfig untouched, and a
    // file whose first field is empty.
    if (modem.portSpec.empty()) {
        showMessage(console, "YOU MUST RUN THE SETUP PROGRAM BEFORE RUNNING PHONE BOOK",
                    "TO RUN THE SETUP PROGRAM TYPE 'TELCONF' AT THE DOS PROMPT");
        return ConfigurationStatus::Missing;
    }
    // COM2:2400 becomes COM2:2400,N,8,1. NOMODEM must stay exactly as it is, because hasModem()
    // compares the whole text.
    if (modem.portSpec != "NOMODEM") modem.portSpec += ",N,8,1";
    return ConfigurationStatus::Loaded;
}

int exitStatusFor(ConfigurationStatus status) {
    // Missing settings end with status 0 like a normal run; a script sees a failure just for a
    // file that could not be read.
    return status == ConfigurationStatus::Unreadable ? 1 : 0;
}

void showTitleScreen(console::Console& console) {
    console.setColor(7, 0);
    console.clearScreen();
    // Five frames, each one cell further in: the first spans rows 2 to 22 and columns 2 to 79 in
    // colour 11, the last rows 6 to 18 and columns 6 to 75 in colour 15.
    for (int i = 0; i <= 4; ++i) {
        console.setColor(11 + i, 0);
        console::FRAME3(console, 2 + i, 22 - i, 2 + i, 79 - i);
    }
    console.setColor(14, 0);
    for (const auto& [row, pattern] : kPhoneBookLetters) {
        // Rows 7 to 11 hold the first word at column 9, rows 13 to 17 the second at column 35.
        console.locate(row, row <= 11 ? 9 : 35);
        console.printLine(blockLetters(pattern));
    }
    console.locate(9, 60);
    console.setColor(13, 0);
    console.printLine("V2.0");
    console.setColor(15, 8);
    console.locate(23, 3);
    console.printLine("PRESS ANY KEY TO CONTINUE...");
    console.waitKey();
}

}  // namespace telidx::shell
