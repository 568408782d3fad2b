// The bracket-marker menu: the marker (character 15) between the brackets of
// "[ ]" moves with Up and Down over the menu's rows, without wrapping, and
// any of the four Enter traps chooses. Used by the main menu and the edit
// menu; the dialer listing uses the same Enter trap keys.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "console/console.h"

namespace telidx::shell {

struct MarkerMenu {
    int firstRow = 7;
    int lastRow = 15;
    int markerColumn = 27;
    int fg = 13;
    int bg = 0;
};

// The screen both menus share: cleared, a double-line box over columns
// 23-57 from row 2, the shaded border, the title underlined at (4, 36), the
// choices from row 7 at column 26, then the banner. Each menu gives its own
// colours, box and texts.
struct MenuScreen {
    int fg = 2;  // the clear and the box
    int bg = 0;
    int boxBottom = 17;
    std::string_view title;
    int titleFg = 5;
    std::span<const std::string_view> choices;
    int choiceFg = 10;
};
void drawMenuScreen(console::Console& console, const MenuScreen& screen);

// The user trap keys that make Enter choose whatever the state of Caps Lock
// and Num Lock: scan code 28 with flags 0, 64, 32 and 96.
const std::array<console::TrapKey, 4>& enterTrapKeys();

// Draws the marker on the first row in the menu's colours, arms the Up, Down
// and four Enter traps, and waits. Returns the chosen row with all six traps
// disarmed; the colour in effect is the marker colour.
int runMarkerMenu(console::Console& console, const MarkerMenu& menu);

}  // namespace telidx::shell
