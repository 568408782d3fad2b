// TELCONF as a whole program on a given console: the questionnaire, then the
// terminal restored with the last screen left readable, whatever happened.
#pragma once

#include "console/console.h"
#include "platform/files.h"
#include "process/text_output.h"
#include "setup/setup_questionnaire.h"

namespace telidx::telconf {

// Success only when PHONE.CFG was written: a script that runs TELCONF can
// tell an aborted or failed set-up.
int exitStatusOf(setup::SetupOutcome outcome);

// Runs the questionnaire on PHONE.CFG in the directory and finishes the
// console. Returns exitStatusOf the outcome; 128 + signal when a termination
// signal ended a wait (nothing is written then); process::kExitFailure for
// any other exception, with a one-line message on errors, printed after the
// terminal was restored.
int runTelconf(console::Console& console, const platform::Directory& directory,
               process::TextOutput& errors);

}  // namespace telidx::telconf
