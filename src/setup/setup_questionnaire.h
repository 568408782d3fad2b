// TELCONF's questionnaire: asks whether a modem is present, on which port, at
// which speed, with which dialling and initialisation string, and writes the
// answers to PHONE.CFG in the given directory.
#pragma once

#include "console/console.h"
#include "platform/files.h"

namespace telidx::setup {

// How the questionnaire ended; PHONE.CFG stays as it was unless Saved.
enum class SetupOutcome {
    Saved,     // PHONE.CFG was written: the closing screen
    Aborted,   // a question without a valid answer: the abort screen
    NotSaved,  // PHONE.CFG could not be written: the screen says why
};

// Runs the questionnaire once, from the opening screen to the closing, abort
// or failure screen. Terminated and ScriptExhausted from a key wait pass
// through; nothing is written then.
SetupOutcome runSetup(console::Console& console, const platform::Directory& directory);

}  // namespace telidx::setup
