// The first steps of main().
#include "process/program_start.h"

#include <string>

#include "process/core_dumps.h"
#include "process/text_output.h"

namespace telidx::process {

// Core dumps go off before argv is looked at, and the result is held until invokedName supplies
// the prefix for the warning. The returned exitStatus tells the caller whether to end at once.
Invocation startProgram(const About& about, int argc, const char* const argv[]) {
    const std::string coreDumps = disableCoreDumps();
    const std::string invoked = invokedName(argc, argv, about);
    if (!coreDumps.empty())
        standardError().write(invoked + ": core dumps stay possible: " + coreDumps + "\n");
    return readInvocation(about, invoked, argumentsOf(argc, argv), standardOutput(),
                          standardError());
}

}  // namespace telidx::process
