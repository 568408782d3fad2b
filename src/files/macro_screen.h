// The macro screen of the edit menu: the texts of F1 to F10, and the
// commands to define one, save them all or load them.
#pragma once

#include <string_view>

#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::files {

// The longest text a key is given on the macro screen.
inline constexpr std::size_t kMacroLength = 15;

// Draws the screen and carries out one command: EditMenu for an empty
// answer, MacroScreen after every other (a key number outside 1 to 10, or
// no number, changes nothing).
shell::Destination showMacroScreen(shell::ProgramState& state);

// Key 1-10: stores the first 15 characters of the text and gives them to the
// key, so that it types them in every later input.
void defineMacro(shell::ProgramState& state, int key, std::string_view text);

}  // namespace telidx::files
