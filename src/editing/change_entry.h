// Edit menu row "[ ] CHANGE AN ENTRY ON LIST": choose an entry by number (or
// from the listing), confirm, and type its ten fields again, "/" alone
// keeping a field as it was.
#pragma once

#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::editing {

shell::Destination changeEntries(shell::ProgramState& state);

}  // namespace telidx::editing
