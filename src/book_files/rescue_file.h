// The rescue of a book with changes that were never saved, whenever the
// program would otherwise drop it (a quit, a load over it, a termination
// signal): the book goes to a new file SAVEDnnn.FON, the first number from
// 001 that no directory entry holds, so that nothing typed is lost and no
// existing file is touched. The name is claimed atomically: programs ended
// together each get a file of their own.
//
// Where the line that names the file may never be read (a terminal window
// closed), the rescue is also noted in the directory, and the next start
// tells of it once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "screen_kit/program_state.h"

namespace telidx::book_files {

struct Rescue {
    enum class Outcome { NothingToSave, Saved, Failed };
    Outcome outcome = Outcome::NothingToSave;
    std::string fileName;  // Saved
    std::string reason;    // Failed: plain words
};

// Writes the book when it has unsaved changes, with the password line of the
// file it was loaded from (so the file opens with the same password, and
// only its owner may read it), else "NOPASSWORD".
Rescue saveUnsavedBook(screen_kit::ProgramState& state);

// One line for the terminal after the program's screen is gone, or "" when
// there was nothing to save.
std::string describe(const Rescue& rescue);

// Saves the book when it has unsaved changes, before something replaces
// it, and keeps the line that tells where it went (or why it could not be
// saved) for the end of the program (ProgramState::closingLines). Nothing
// on the screen changes.
void rescueUnsavedBook(screen_kit::ProgramState& state);

// Notes the rescue file for the next start. Failures are not told: the
// line that names the file has been written anyway.
void noteForNextStart(const platform::Directory& directory, std::string_view fileName);

// The line the start tells once of the rescue files noted (those still
// there), the note then gone; nullopt when there are none.
std::optional<std::string> takeRescueNotice(const platform::Directory& directory);

}  // namespace telidx::book_files
