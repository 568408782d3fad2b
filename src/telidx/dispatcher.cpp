// Routing between the screens of TELIDX.
#include "telidx/dispatcher.h"

#include "book_files/rescue_file.h"
#include "macros/macro_screen.h"
#include "process/exit_status.h"
#include "telidx/menus.h"
#include "telidx/startup.h"

namespace telidx::app {

// Runs one screen at a time: each returns the destination that picks the next, so screens never
// call one another to move on. runTelidx comes first, loading the modem settings and showing the
// title, and enters the loop only when the configuration loaded.
void runFromMainMenu(screen_kit::ProgramState& state) {
    using screen_kit::Destination;
    Destination next = Destination::MainMenu;
    while (next != Destination::Quit) {
        switch (next) {
            case Destination::MainMenu:
                next = runMainMenu(state);
                break;
            case Destination::EditMenu:
                next = runEditMenu(state);
                break;
            case Destination::MacroScreen:
                next = macros::showMacroScreen(state);
                break;
            case Destination::Quit:
                break;
        }
    }
}

int runTelidx(screen_kit::ProgramState& state) {
    const ConfigurationStatus status =
        loadConfiguration(state.console, state.directory, state.modem);
    // The failure message is already on the screen; showing the title would clear it before it
    // could be read.
    if (status != ConfigurationStatus::Loaded) return exitStatusFor(status);
    showTitleScreen(state.console, book_files::takeRescueNotice(state.directory));
    runFromMainMenu(state);
    return process::kExitSuccess;
}

}  // namespace telidx::app
