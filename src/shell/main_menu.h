// The main menu, the hub of TELIDX, and the quit question.
#pragma once

#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::shell {

// Draws the main menu and runs its marker; returns the chosen row, 7-15.
int showMainMenu(ProgramState& state);

// "DO YOU REALLY WANT TO QUIT": N or n returns to the main menu; anything
// else clears the screen, closes all files and quits.
Destination confirmQuit(ProgramState& state);

}  // namespace telidx::shell
