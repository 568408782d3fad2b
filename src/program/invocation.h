// What a program does with its command line before anything else: --help
// and --version are answered on standard output without a terminal, and a
// command line that is not understood gets one line of error and the hint
// to --help on standard error.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/command_line.h"

namespace telidx::program {

inline constexpr Option kHelpOption{"help", "", "display this help and exit"};
inline constexpr Option kVersionOption{"version", "", "output version information and exit"};

// A program as --help and --version describe it.
struct About {
    std::string_view name;     // "telidx"
    std::string_view package;  // "TELIDX", for the version line
    std::string_view version;
    std::string_view summary;     // the paragraph after the usage line
    std::string_view exitStatus;  // the closing paragraph
    // Every option, kHelpOption and kVersionOption among them.
    std::span<const Option> options;
};

struct Invocation {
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
                          std::span<const std::string> arguments, std::ostream& out,
                          std::ostream& errors);

std::string helpText(const About& about, std::string_view invoked);
std::string versionText(const About& about);

}  // namespace telidx::program
