// Core dumps off at start.
#include "process/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace telidx::process {

// Lowers the core size limit, then clears the process's dumpable flag, and returns at the first
// call that fails; the flag stays untouched when setrlimit was refused.
std::string disableCoreDumps() {
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) {
        return std::string("setrlimit(RLIMIT_CORE): ") + std::strerror(errno);
    }
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        return std::string("prctl(PR_SET_DUMPABLE): ") + std::strerror(errno);
    }
    return "";
}

}  // namespace telidx::process
