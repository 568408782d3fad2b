// A program run without a shell, fed on its standard input, waited for with
// a bound. Used for the print spooler.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "platform/posix.h"

namespace telidx::platform::posix {

// The executable a command name stands for: a name holding "/" as it is,
// any other looked up in the directories of PATH. nullopt when none is
// found.
std::optional<std::filesystem::path> findExecutable(std::string_view command);

enum class RunOutcome { Exited, Signalled, TimedOut, InputRefused };

struct RunResult {
    RunOutcome outcome = RunOutcome::Exited;
    int status = 0;         // the exit status, or the signal number
    std::string errorText;  // the start of what the program wrote on its standard error
};

// Runs program with the given arguments (argv[0] included) in a process
// group of its own, input on its standard input, standard output on
// /dev/null and standard error kept in memory (the first few hundred bytes
// are returned). Gives up at deadline: the group is killed and reaped. Throws
// Failure when the program cannot be started.
RunResult runWithInput(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments, std::string_view input,
                       Clock::time_point deadline);

}  // namespace telidx::platform::posix
