// Start-up of TELIDX: PHONE.CFG found in the directory and read into the
// modem settings, and the title screen.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "phonebook/phone_config.h"
#include "platform/files.h"

namespace telidx::app {

enum class ConfigurationStatus {
    Loaded,      // the title screen follows
    Missing,     // no PHONE.CFG, or its first value is empty: the setup message is shown
    Unreadable,  // PHONE.CFG holds fewer than three values or cannot be read
};

// Looks for "PHONE    CFG" in the full listing of the directory, reads the
// three values and completes the port setting with ",N,8,1". When the
// program must end, the message is already on the screen.
ConfigurationStatus loadConfiguration(console::Console& console,
                                      const platform::Directory& directory,
                                      phonebook::ModemConfig& modem);

// The exit status the program ends with after a configuration status: a
// failure unless PHONE.CFG was loaded, so that a script can tell.
int exitStatusFor(ConfigurationStatus status);

// The five shaded frames, PHONE BOOK in block letters, "V2.0" and a key;
// a notice (of a rescue file) on the last row.
void showTitleScreen(console::Console& console,
                     const std::optional<std::string>& notice = std::nullopt);

}  // namespace telidx::app
