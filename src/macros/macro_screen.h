// The macro screen of the edit menu: the texts of F1 to F10, and the
// commands to define one, save them all or load them.
#pragma once

#include <string_view>

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::macros {

// Draws the screen and carries out one command: EditMenu for an empty
// answer, MacroScreen after every other (a key number outside 1 to 10, or
// no number, changes nothing).
screen_kit::Destination showMacroScreen(screen_kit::ProgramState& state);

// Key 1-10: gives the key the first 15 characters of the text, so that it
// types them in every later input.
void defineMacro(console::Console& console, int key, std::string_view text);

}  // namespace telidx::macros
