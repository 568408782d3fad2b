// The banner box at the foot of the main menu and the edit menu.
#pragma once

#include "console/console.h"

namespace telidx::screen_kit {

// A single-line frame 21-23 x 10-70 in 14 on 0, "PHONE BOOK PROGRAM" at (22, 14) in 6 on 0.
// Leaves 6 on 0 in effect.
void drawBanner(console::Console& console);

}  // namespace telidx::screen_kit
