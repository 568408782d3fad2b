// What a program does with its command line before anything else: --help
// and --version are answered on standard output without a terminal, and a
// command line that is not understood gets one line of error and the hint
// to --help on standard error.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "process/command_line.h"
#include "process/text_output.h"

namespace telidx::process {

inline constexpr Option kHelpOption{"help", "", "display this help and exit"};
inline constexpr Option kVersionOption{"version", "", "output version information and exit"};

// A program as --help and --version describe it.
struct About {
    std::string_view name;     // "telidx"
    std::string_view package;  // "TELIDX", for the version line
    std::string_view version;
    // The usage lines, each the arguments after the name; none stands for
    // one line "[OPTION]...".
    std::span<const std::string_view> forms = {};
    std::string_view summary;     // the paragraph after the usage lines
    std::string_view exitStatus;  // the closing paragraph
    // Every option, kHelpOption and kVersionOption among them.
    std::span<const Option> options;
};

struct Invocation {
    std::string invoked;  // the name the program was started by, for its messages
    CommandLine commandLine;
    // Set when the program ends at once with this status: --help and
    // --version were answered, or the command line was refused.
    std::optional<int> exitStatus;
};

// argv as strings, the program's own name left out.
std::vector<std::string> argumentsOf(int argc, const char* const argv[]);

// The name the program was started by (the last part of argv[0]), for its
// messages; the About's name when there is none.
std::string invokedName(int argc, const char* const argv[], const About& about);

// Reads the arguments; answers --help, --version (the first of them given)
// and usage errors. No operands are taken.
Invocation readInvocation(const About& about, std::string_view invoked,
                          std::span<const std::string> arguments, TextOutput& out,
                          TextOutput& errors);

// Refuses a command line: one line of error and the hint to --help on
// errors. Returns kExitUsage. Also for options that the table reads but
// that do not go together, which only the program can tell.
int refuseCommandLine(std::string_view invoked, std::string_view message, TextOutput& errors);

std::string helpText(const About& about, std::string_view invoked);
std::string versionText(const About& about);

}  // namespace telidx::process
