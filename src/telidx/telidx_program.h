// TELIDX as a whole program on a given program state: start-up, the screens
// until the user quits, and whatever way it ends, an unsaved book saved and
// the terminal restored with the last screen left readable.
#pragma once

#include <functional>

#include "process/text_output.h"
#include "screen_kit/program_state.h"

namespace telidx::app {

using ProgramBody = std::function<int(screen_kit::ProgramState&)>;

// Runs body (by default start-up and the screens, runTelidx) and returns the
// exit status: body's own, 128 + signal when a termination signal ended a
// wait, process::kExitFailure when an exception reached this level. In the
// last two cases a book with unsaved changes goes to SAVEDnnn.FON first.
// The console is finished in every case (the last screen cleared when the
// program was ended with a book from a protected file, whose entries it may
// show), and then the failure, the rescue files written on the way (a quit or
// a load over an unsaved book) and the one of the end are told on errors,
// one line each. A rescue after a termination signal other than SIGINT is
// noted for the next start too, which tells of it on the title screen.
int runTelidxProgram(screen_kit::ProgramState& state, process::TextOutput& errors,
                     const ProgramBody& body);
int runTelidxProgram(screen_kit::ProgramState& state, process::TextOutput& errors);

}  // namespace telidx::app
