// The first steps of main().
#include "program/startup.h"

#include <string>

#include "program/core_dumps.h"
#include "program/text_output.h"

namespace telidx::program {

// Turns core dumps off as its first act, before the arguments are copied or read. A failure only
// produces a warning, written once the invoked name is known, and readInvocation runs either way.
Invocation startProgram(const About& about, int argc, const char* const argv[]) {
    const std::string coreDumps = disableCoreDumps();
    const std::string invoked = invokedName(argc, argv, about);
    if (!coreDumps.empty())
        standardError().write(invoked + ": core dumps stay possible: " + coreDumps + "\n");
    return readInvocation(about, invoked, argumentsOf(argc, argv), standardOutput(),
                          standardError());
}

}  // namespace telidx::program
