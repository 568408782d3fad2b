// The one loop that runs TELIDX's screens: each screen returns where to go
// next and the loop goes there, so memory stays flat however many rounds
// the user makes.
#pragma once

#include "screen_kit/program_state.h"

namespace telidx::app {

// Start-up, the title screen (telling of a rescue file the last run wrote
// when it was ended), then menu rounds until the user quits.
// Returns the exit status.
int runTelidx(screen_kit::ProgramState& state);

// From the main menu on, until the user quits.
void runFromMainMenu(screen_kit::ProgramState& state);

}  // namespace telidx::app
