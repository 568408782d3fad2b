// No core file and no debugger attach for the programs: their memory holds
// the phone book and, while a password is typed, the password. As the key
// agents do: a core size limit of 0 (the hard limit too, so that nothing in
// the process raises it again) and the process marked not dumpable.
#pragma once

#include <string>

namespace telidx::process {

// Returns "" when both took effect, else what failed and why.
std::string disableCoreDumps();

}  // namespace telidx::process
