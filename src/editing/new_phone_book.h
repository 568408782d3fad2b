// Main menu row "[ ] START NEW PHONE BOOK": the warning question over the
// main menu, then the entry form from the first slot.
#pragma once

#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::editing {

// "N" or "n" keeps the book; any other key empties it and opens the form.
shell::Destination startNewPhoneBook(shell::ProgramState& state);

}  // namespace telidx::editing
