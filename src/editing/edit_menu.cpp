// The edit menu screen and its marker.
#include "editing/edit_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "console/boxes.h"
#include "shell/banner.h"
#include "shell/marker_menu.h"

namespace telidx::editing {
namespace {

constexpr std::array<std::string_view, 6> kChoices{
    "[ ] DELETE AN ENTRY FROM LIST", "[ ] ADD AN ENTRY TO LIST", "[ ] CHANGE AN ENTRY ON LIST",
    "[ ] ALPHABETIZE PHONE LIST",    "[ ] DEFINE MACROS",        "[ ] RETURN TO MAIN MENU",
};

constexpr shell::MarkerMenu kEditMenu{7, 12, 27, 10, 0};

void drawEditMenu(console::Console& console) {
    console.setColor(5, 8);
    console.clearScreen();
    console::FRAME2(console, 2, 14, 23, 57);
    console.setColor(12, 0);
    console::FRAME3(console, 1, 24, 1, 80);
    console.setColor(2, 0);
    console.locate(4, 36);
    console.printLine("EDIT MENU");
    console.locate(5, 36);
    console.printLine(std::string(9, static_cast<char>(console::glyph::kHorizontal)));
    console.setColor(13, 0);
    for (std::size_t i = 0; i < kChoices.size(); ++i) {
        console.locate(kEditMenu.firstRow + static_cast<int>(i), 26);
        console.printLine(kChoices[i]);
    }
    shell::drawBanner(console);
}

}  // namespace

int showEditMenu(shell::ProgramState& state) {
    drawEditMenu(state.console);
    return shell::runMarkerMenu(state.console, kEditMenu);
}

}  // namespace telidx::editing
