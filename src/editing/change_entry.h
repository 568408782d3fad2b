// Edit menu row "[ ] CHANGE AN ENTRY ON LIST": choose an entry by number (or
// from the listing), confirm, and type its ten fields again, "/" alone
// keeping a field as it was.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::editing {

screen_kit::Destination changeEntries(screen_kit::ProgramState& state);

}  // namespace telidx::editing
