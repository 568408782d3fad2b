// Edit menu row "[ ] DELETE AN ENTRY FROM LIST": choose an entry by number
// (or from the listing), confirm, remove it, and perhaps another.
#pragma once

#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::editing {

shell::Destination deleteEntries(shell::ProgramState& state);

}  // namespace telidx::editing
