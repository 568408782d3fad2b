// The edit menu screen and its marker.
#include "editing/edit_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "shell/marker_menu.h"

namespace telidx::editing {
namespace {

constexpr std::array<std::string_view, 6> kChoices{
    "[ ] DELETE AN ENTRY FROM LIST", "[ ] ADD AN ENTRY TO LIST", "[ ] CHANGE AN ENTRY ON LIST",
    "[ ] ALPHABETIZE PHONE LIST",    "[ ] DEFINE MACROS",        "[ ] RETURN TO MAIN MENU",
};

constexpr shell::MarkerMenu kEditMenu{7, 12, 27, 10, 0};

}  // namespace

int showEditMenu(shell::ProgramState& state) {
    shell::drawMenuScreen(state.console, {.fg = 5,
                                          .bg = 8,
                                          .boxBottom = 14,
                                          .title = "EDIT MENU",
                                          .titleFg = 2,
                                          .choices = kChoices,
                                          .choiceFg = 13});
    return shell::runMarkerMenu(state.console, kEditMenu);
}

}  // namespace telidx::editing
