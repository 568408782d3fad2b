// TELCONF's questionnaire: asks whether a modem is present, on which port, at
// which speed, with which dialling and initialisation string, and writes the
// answers to PHONE.CFG in the given directory.
#pragma once

#include "console/console.h"
#include "platform/files.h"

namespace telidx::setup {

// PHONE.CFG was written, or the questionnaire was left without a valid
// answer (PHONE.CFG then stays as it was).
inline constexpr int kExitDone = 0;
// PHONE.CFG could not be written; it stays as it was.
inline constexpr int kExitNotSaved = 1;

// Runs the questionnaire once, from the opening screen to the closing, abort
// or failure screen, and returns the program's exit status. Terminated and
// ScriptExhausted from a key wait pass through; nothing is written then.
int runSetup(console::Console& console, const platform::Directory& directory);

}  // namespace telidx::setup
