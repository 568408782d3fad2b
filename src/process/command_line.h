// The command line of both programs, read by GNU conventions: long options
// "--name", with a value as "--name=VALUE" or "--name VALUE" where the
// option takes one; any unambiguous beginning of a name stands for it
// ("--vers"); single letters "-o" for options that have one, with a value
// as "-o VALUE" or "-oVALUE", several in one argument ("-ab"); "--" ends
// the options. A program describes its options in a table that both the
// reader and the --help text use, so an option is one row of it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace telidx::process {

struct Option {
    std::string_view name;       // without the leading "--"
    std::string_view valueName;  // "FILE" for an option that takes a value; empty: none
    std::string_view help;       // its line in --help
    char letter = '\0';          // its single-letter form "-o"; '\0': none
};

struct GivenOption {
    std::string_view name;  // the table's name, however much of it was typed
    std::string value;      // empty for an option without a value
};

struct CommandLine {
    std::vector<GivenOption> options;  // in the order given
    std::vector<std::string> operands;

    bool has(std::string_view name) const;
    // The value given last for the option, nullopt when it was not given.
    std::optional<std::string> valueOf(std::string_view name) const;
};

// Why a command line was refused, in the words GNU programs use
// ("unrecognized option '--frob'").
struct UsageError {
    std::string message;
};

std::variant<CommandLine, UsageError> parseCommandLine(std::span<const std::string> arguments,
                                                       std::span<const Option> table);

// For the checks a program makes of the options it was given, beyond what
// the table says: an option as messages name it ('--name'), and the
// refusal of a command line, thrown as the UsageError to report.
std::string spelledOption(std::string_view name);
[[noreturn]] void refuseUsage(std::string message);
// Refuses an option given more than once.
void requireOnce(const CommandLine& line, const Option& option);

// The table as the option lines of --help: the names with their values in
// one column, the help texts aligned after them.
std::string optionLines(std::span<const Option> table);

}  // namespace telidx::process
