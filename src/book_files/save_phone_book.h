// The save dialogue of the main menu: a name, an optional password, NAME.FON.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::book_files {

// Asks for the name and whether to protect the file, writes it and waits
// for a key. An empty name returns at once. A file that cannot be written
// leaves the book and any old file as they were and says why. Returns
// MainMenu.
screen_kit::Destination savePhoneBook(screen_kit::ProgramState& state);

}  // namespace telidx::book_files
