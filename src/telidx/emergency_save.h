// What the program does when it is told to end (SIGTERM, SIGHUP) while the
// book holds changes that were never saved: the book goes to a new file
// SAVEDnnn.FON, the first number from 001 that no directory entry holds, so
// that nothing typed is lost and no existing file is touched. The name is
// claimed atomically: programs ended together each get a file of their own.
#pragma once

#include <optional>
#include <string>

#include "screen_kit/program_state.h"

namespace telidx::app {

struct EmergencySave {
    enum class Outcome { NothingToSave, Saved, Failed };
    Outcome outcome = Outcome::NothingToSave;
    std::string fileName;  // Saved
    std::string reason;    // Failed: plain words
};

// Writes the book when it has unsaved changes, with the password line of the
// file it was loaded from (so the file opens with the same password, and
// only its owner may read it), else "NOPASSWORD".
EmergencySave saveUnsavedBook(screen_kit::ProgramState& state);

// One line for the terminal after the program's screen is gone, or "" when
// there was nothing to save.
std::string describe(const EmergencySave& save);

}  // namespace telidx::app
