// Routing between the screens of TELIDX.
#include "shell/dispatcher.h"

#include "dialer/dialer_listing.h"
#include "editing/alphabetize.h"
#include "editing/change_entry.h"
#include "editing/delete_entry.h"
#include "editing/edit_menu.h"
#include "editing/entry_form.h"
#include "editing/new_phone_book.h"
#include "editing/view_phone_book.h"
#include "files/load_phone_book.h"
#include "files/macro_screen.h"
#include "files/save_phone_book.h"
#include "output/print_phone_book.h"
#include "output/search_book.h"
#include "shell/main_menu.h"
#include "shell/startup.h"

namespace telidx::shell {
namespace {

// Runs TELIDX as a loop over destinations. runTelidx loads the configuration, shows the title and
// enters runFromMainMenu, which runs the round for the current destination and takes the next one
// from its result until that is Quit. Each round shows a menu and turns the chosen screen row into
// a call or a destination. Screens return before the next one starts, so moving between them does
// not deepen the call stack, and what they share travels in ProgramState.
Destination mainMenuRound(ProgramState& state) {
    switch (showMainMenu(state)) {
        case 7:
            return editing::startNewPhoneBook(state);
        case 8:
            return editing::viewPhoneBook(state);
        case 9:
            return Destination::EditMenu;
        case 10:
            return output::printPhoneBook(state);
        case 11:
            return files::savePhoneBook(state);
        case 12:
            return files::loadPhoneBook(state);
        case 13:
            return output::searchBook(state);
        case 14:
            return dialer::runDialer(state);
        // Row 15, QUIT PROGRAM, arrives here. Rows count from 7, so a choice's case is 7 plus its
        // index in the main menu's table: SAVE, at index 4, is row 11.
        default:
            return confirmQuit(state);
    }
}

Destination editMenuRound(ProgramState& state) {
    switch (editing::showEditMenu(state)) {
        case 7:
            return editing::deleteEntries(state);
        case 8:
            return editing::addEntries(state);
        case 9:
            return editing::changeEntries(state);
        case 10:
            return editing::alphabetize(state);
        case 11:
            return Destination::MacroScreen;
        // A row without a case above leads back to the main menu.
        default:
            return Destination::MainMenu;
    }
}

}  // namespace

void runFromMainMenu(ProgramState& state) {
    Destination next = Destination::MainMenu;
    while (next != Destination::Quit) {
        switch (next) {
            case Destination::MainMenu:
                next = mainMenuRound(state);
                break;
            case Destination::EditMenu:
                next = editMenuRound(state);
                break;
            case Destination::MacroScreen:
                next = files::showMacroScreen(state);
                break;
            // Not reached, since the loop condition stops at Quit first; it keeps the switch
            // complete over the enumerators.
            case Destination::Quit:
                break;
        }
    }
}

int runTelidx(ProgramState& state) {
    const ConfigurationStatus status = loadConfiguration(state.console, state.modem);
    // Without a loaded configuration the program ends here with the matching exit status, before
    // the title or a menu is shown.
    if (status != ConfigurationStatus::Loaded) return exitStatusFor(status);
    showTitleScreen(state.console);
    runFromMainMenu(state);
    return 0;
}

}  // namespace telidx::shell
