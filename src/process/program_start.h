// The first steps of both programs' main(): core dumps off, then the
// command line read and --help, --version and usage errors answered.
#pragma once

#include "process/invocation.h"

namespace telidx::process {

// Works on standard output and standard error; a failure to turn core
// dumps off is told there and the program goes on.
Invocation startProgram(const About& about, int argc, const char* const argv[]);

}  // namespace telidx::process
