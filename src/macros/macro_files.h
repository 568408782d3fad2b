// The save and load dialogues of the macro screen.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::macros {

// Asks for a name and writes the ten texts to its first eight characters
// plus ".MAC". A file that cannot be written leaves any old one as it was
// and says why. Returns MacroScreen.
screen_kit::Destination saveMacros(screen_kit::ProgramState& state);

// Shows the *.MAC files, asks for a name with its extension (found without
// regard to case) and gives F1, F2, ... the file's lines, at most ten. A
// file that cannot be read changes no key. Returns MacroScreen.
screen_kit::Destination loadMacros(screen_kit::ProgramState& state);

}  // namespace telidx::macros
