// Main menu row "[ ] VIEW CURRENT PHONE BOOK": the paced listing of every
// entry, or one entry by its number.
#pragma once

#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::editing {

// Enter alone or 0 lists the book; another number shows that entry,
// labelled as typed, or says there is none. Changes nothing.
shell::Destination viewPhoneBook(shell::ProgramState& state);

}  // namespace telidx::editing
