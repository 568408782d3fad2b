// The edit menu: delete, add, change, alphabetize, macros and the way back
// to the main menu, under the same marker as the main menu.
#pragma once

#include "shell/program_state.h"

namespace telidx::editing {

// Draws the edit menu and runs its marker; returns the chosen row, 7-12,
// with foreground 10 on background 0 in effect.
int showEditMenu(shell::ProgramState& state);

}  // namespace telidx::editing
