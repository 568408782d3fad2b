// Main menu row "[ ] START NEW PHONE BOOK": the warning question over the
// main menu, then the entry form from the first slot.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::editing {

// "N" or "n" keeps the book; any other key empties it and opens the form.
screen_kit::Destination startNewPhoneBook(screen_kit::ProgramState& state);

}  // namespace telidx::editing
