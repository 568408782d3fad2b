// Main menu row "[ ] VIEW CURRENT PHONE BOOK": the paced listing of every
// entry, or one entry by its number.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::editing {

// Enter alone or 0 lists the book; another number shows that entry,
// labelled as typed, or says there is none. Changes nothing.
screen_kit::Destination viewPhoneBook(screen_kit::ProgramState& state);

}  // namespace telidx::editing
