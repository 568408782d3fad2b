// The exit statuses of both programs, so that a script can tell a normal
// end from a failure.
#pragma once

namespace telidx::process {

// A normal end: TELIDX quit from its menu, TELCONF wrote PHONE.CFG, or
// --help and --version answered.
inline constexpr int kExitSuccess = 0;
// The program ended on a failure: no usable PHONE.CFG, TELCONF aborted or
// unable to write, a terminal that cannot be used, an unexpected error.
inline constexpr int kExitFailure = 1;
// The command line was not understood.
inline constexpr int kExitUsage = 2;

// Ended by a termination signal, as a shell reports a program it killed.
constexpr int exitStatusForSignal(int signal) {
    return 128 + signal;
}

}  // namespace telidx::process
