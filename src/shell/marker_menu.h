// The bracket-marker menu: the marker (character 15) between the brackets of
// "[ ]" moves with Up and Down over the menu's rows, without wrapping, and
// any of the four Enter traps chooses. Used by the main menu and the edit
// menu; the dialer listing uses the same Enter trap keys.
#pragma once

#include <array>

#include "console/console.h"

namespace telidx::shell {

struct MarkerMenu {
    int firstRow = 7;
    int lastRow = 15;
    int markerColumn = 27;
    int fg = 13;
    int bg = 0;
};

// The user trap keys that make Enter choose whatever the state of Caps Lock
// and Num Lock: scan code 28 with flags 0, 64, 32 and 96.
const std::array<console::TrapKey, 4>& enterTrapKeys();

// Draws the marker on the first row in the menu's colours, arms the Up, Down
// and four Enter traps, and waits. Returns the chosen row with all six traps
// disarmed; the colour in effect is the marker colour.
int runMarkerMenu(console::Console& console, const MarkerMenu& menu);

}  // namespace telidx::shell
