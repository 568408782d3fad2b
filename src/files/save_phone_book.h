// The save dialogue of the main menu: a name, an optional password, NAME.FON.
#pragma once

#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::files {

// Asks for the name and whether to protect the file, writes it and waits
// for a key. An empty name returns at once. A file that cannot be written
// leaves the book and any old file as they were and says why. Returns
// MainMenu.
shell::Destination savePhoneBook(shell::ProgramState& state);

}  // namespace telidx::files
