// Edit menu row "[ ] DELETE AN ENTRY FROM LIST": choose an entry by number
// (or from the listing), confirm, remove it, and perhaps another.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::editing {

screen_kit::Destination deleteEntries(screen_kit::ProgramState& state);

}  // namespace telidx::editing
