// Start-up: the configuration check and the title screen.
#include "telidx/startup.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/boxes.h"
#include "platform/directory_listing.h"
#include "process/exit_status.h"
#include "text/field_reader.h"

namespace telidx::app {
namespace {

// The file under the name the setup program gives it (or in other letter
// case) is found with one look-up. Otherwise the full listing of names
// matching PHONE.CFG is scanned, every item compared as it is read, so a
// listing of any length cannot hide it.
bool listingHoldsConfiguration(const platform::Directory& directory) {
    if (directory.holds(phonebook::kConfigurationFile)) return true;
    const std::string listing =
        directory.listing(phonebook::kConfigurationFile, platform::ListingForm::Full);
    const std::string key = platform::listingNameOf(phonebook::kConfigurationFile).text;
    text::FieldReader reader(listing);
    bool found = false;
    while (const std::optional<std::string> item = reader.readField()) {
        if (std::string_view(*item).substr(0, key.size()) == key) {
            found = true;
        }
    }
    return found;
}

// The three values of the file. Throws platform::Failure when it cannot be
// read or holds fewer than three.
phonebook::ModemConfig readConfigurationFile(const platform::Directory& directory) {
    std::optional<phonebook::ModemConfig> modem =
        phonebook::readPhoneConfig(directory.read(phonebook::kConfigurationFile));
    if (!modem) throw platform::Failure("INPUT PAST END OF FILE");
    return std::move(*modem);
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

ConfigurationStatus loadConfiguration(console::Console& console,
                                      const platform::Directory& directory,
                                      phonebook::ModemConfig& modem) {
    try {
        if (listingHoldsConfiguration(directory)) modem = readConfigurationFile(directory);
    } catch (const platform::Failure& error) {
        showMessage(console, "PHONE.CFG COULD NOT BE READ: " + std::string(error.reason()),
                    "RUN THE SETUP PROGRAM AGAIN: TYPE 'TELCONF' AT THE PROMPT");
        return ConfigurationStatus::Unreadable;
    }
    if (modem.portSpec.empty()) {
        showMessage(console, "YOU MUST RUN THE SETUP PROGRAM BEFORE RUNNING PHONE BOOK",
                    "TO RUN THE SETUP PROGRAM TYPE 'TELCONF' AT THE DOS PROMPT");
        return ConfigurationStatus::Missing;
    }
    phonebook::completePortSpec(modem);
    return ConfigurationStatus::Loaded;
}

int exitStatusFor(ConfigurationStatus status) {
    return status == ConfigurationStatus::Loaded ? process::kExitSuccess : process::kExitFailure;
}

void showTitleScreen(console::Console& console, const std::optional<std::string>& notice) {
    console.setColor(7, 0);
    console.clearScreen();
    for (int i = 0; i <= 4; ++i) {
        console.setColor(11 + i, 0);
        console::drawFrame(console, console::FrameStyle::LightShade, 2 + i, 22 - i, 2 + i, 79 - i);
    }
    console.setColor(14, 0);
    for (const auto& [row, pattern] : kPhoneBookLetters) {
        console.locate(row, row <= 11 ? 9 : 35);
        console.printLine(blockLetters(pattern));
    }
    console.locate(9, 60);
    console.setColor(13, 0);
    console.printLine("V2.0");
    console.setColor(15, 8);
    console.locate(23, 3);
    console.printLine("PRESS ANY KEY TO CONTINUE...");
    if (notice) {
        console.setColor(14, 8);
        console.locate(console::Screen::kRows, 3);
        console.printText(*notice);
    }
    console.waitKey();
}

}  // namespace telidx::app
