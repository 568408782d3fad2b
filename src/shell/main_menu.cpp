// The main menu screen and the quit question.
#include "shell/main_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "shell/marker_menu.h"

namespace telidx::shell {
namespace {

// Shows the main menu and asks before quitting. The order of these labels fixes their screen rows,
// and showMainMenu returns the chosen row for the dispatcher to switch on, so a label moved or
// added here needs the matching change in the dispatcher's cases.
constexpr std::array<std::string_view, 9> kChoices{
    "[ ] START NEW PHONE BOOK",      "[ ] VIEW CURRENT PHONE BOOK", "[ ] EDIT CURRENT PHONE BOOK",
    "[ ] PRINT CURRENT PHONE BOOK",  "[ ] SAVE CURRENT PHONE BOOK", "[ ] LOAD A SAVED PHONE BOOK",
    "[ ] SEARCH CURRENT PHONE BOOK", "[ ] DIALER PROGRAM",          "[ ] QUIT PROGRAM",
};

// Nine choices from row 7 end at row 15 (7 + 9 - 1); the last row has to follow the size of
// kChoices.
constexpr MarkerMenu kMainMenu{7, 15, 27, 13, 0};

}  // namespace

int showMainMenu(ProgramState& state) {
    drawMenuScreen(state.console, {.fg = 2,
                                   .bg = 0,
                                   .boxBottom = 17,
                                   .title = "MAIN MENU",
                                   .titleFg = 5,
                                   .choices = kChoices,
                                   .choiceFg = 10});
    return runMarkerMenu(state.console, kMainMenu);
}

Destination confirmQuit(ProgramState& state) {
    console::Console& console = state.console;
    console.locate(19, 3);
    const std::string answer =
        console.inputText("DO YOU REALLY WANT TO QUIT", console::PromptForm::Question);
    // Only the first character counts: "no" stays, while Enter alone quits.
    if (!answer.empty() && (answer[0] == 'N' || answer[0] == 'n')) return Destination::MainMenu;
    console.setColor(7, 0);
    console.clearScreen();
    try {
        // A DeviceError is caught here so that Quit is still returned and the dispatcher's loop
        // ends.
        console.closeAll();
    } catch (const console::DeviceError&) {
        // Nothing is open for writing when the main menu runs; a late error
        // has nothing left to lose.
    }
    return Destination::Quit;
}

}  // namespace telidx::shell
