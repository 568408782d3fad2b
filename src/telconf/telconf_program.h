// TELCONF as a whole program on a given console: the questionnaire, then the
// terminal restored with the last screen left readable, whatever happened.
#pragma once

#include <ostream>

#include "console/console.h"
#include "platform/files.h"

namespace telidx::telconf {

// An unexpected failure ended the program; its message went to errors.
inline constexpr int kExitFailed = 2;

// Runs the questionnaire on PHONE.CFG in the directory and finishes the
// console. A termination signal during a wait gives 128 + signal (nothing is
// written then); any other exception gives kExitFailed with a one-line
// message on errors, printed after the terminal was restored.
int runTelconf(console::Console& console, const platform::Directory& directory,
               std::ostream& errors);

}  // namespace telidx::telconf
