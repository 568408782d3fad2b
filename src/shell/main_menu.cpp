// The main menu screen and the quit question.
#include "shell/main_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "console/boxes.h"
#include "shell/banner.h"
#include "shell/marker_menu.h"

namespace telidx::shell {
namespace {

constexpr std::array<std::string_view, 9> kChoices{
    "[ ] START NEW PHONE BOOK",      "[ ] VIEW CURRENT PHONE BOOK", "[ ] EDIT CURRENT PHONE BOOK",
    "[ ] PRINT CURRENT PHONE BOOK",  "[ ] SAVE CURRENT PHONE BOOK", "[ ] LOAD A SAVED PHONE BOOK",
    "[ ] SEARCH CURRENT PHONE BOOK", "[ ] DIALER PROGRAM",          "[ ] QUIT PROGRAM",
};

constexpr MarkerMenu kMainMenu{7, 15, 27, 13, 0};

void drawMainMenu(console::Console& console) {
    console.setColor(2, 0);
    console.clearScreen();
    console::FRAME2(console, 2, 17, 23, 57);
    console.setColor(12, 0);
    console::FRAME3(console, 1, 24, 1, 80);
    console.setColor(5, 0);
    console.locate(4, 36);
    console.printLine("MAIN MENU");
    console.locate(5, 36);
    console.printLine(std::string(9, static_cast<char>(console::glyph::kHorizontal)));
    console.setColor(10, 0);
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        console.locate(kMainMenu.firstRow + static_cast<int>(i), 26);
        console.printLine(kChoices[i]);
    }
    drawBanner(console);
}

}  // namespace

int showMainMenu(ProgramState& state) {
    drawMainMenu(state.console);
    return runMarkerMenu(state.console, kMainMenu);
}

Destination confirmQuit(ProgramState& state) {
    console::Console& console = state.console;
    console.locate(19, 3);
    const std::string answer =
        console.inputText("DO YOU REALLY WANT TO QUIT", console::PromptForm::Question);
    if (!answer.empty() && (answer[0] == 'N' || answer[0] == 'n')) return Destination::MainMenu;
    console.setColor(7, 0);
    console.clearScreen();
    try {
        console.closeAll();
    } catch (const console::DeviceError&) {
        // Nothing is open for writing when the main menu runs; a late error
        // has nothing left to lose.
    }
    return Destination::Quit;
}

}  // namespace telidx::shell
