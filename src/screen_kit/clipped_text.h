// Printing a text of any length without scrolling the screen.
#pragma once

#include <string_view>

#include "console/console.h"

namespace telidx::screen_kit {

// printText of as much of the text as fits between the cursor and the last
// cell of the screen, so that a very long field never scrolls the screen.
void printWithinScreen(console::Console& console, std::string_view text);

}  // namespace telidx::screen_kit
