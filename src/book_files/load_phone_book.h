// The load dialogue of the main menu: the listing of *.FON files, a name,
// the password when the file has one, and the book replaced by the file's.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::book_files {

// Shows the phone book files, asks for a name, checks the password and
// loads the entries. Only a file that was found, opened and read replaces
// the book; a file cut short replaces it with what it holds and says so,
// and a file of more than 100 entries gives its first 100 and says how many
// it holds. A book with unsaved changes goes to a rescue file before it is
// replaced (rescue_file.h).
// Returns MainMenu.
screen_kit::Destination loadPhoneBook(screen_kit::ProgramState& state);

}  // namespace telidx::book_files
