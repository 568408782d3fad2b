// Reading the command line against a program's table of options.
#include "program/command_line.h"

#include <algorithm>

namespace telidx::program {
namespace {

using Parsed = std::variant<CommandLine, UsageError>;

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The row an exact name or a unique beginning of names stands for.
std::variant<const Option*, UsageError> lookUp(std::string_view typed,
                                               std::span<const Option> table) {
    std::vector<const Option*> candidates;
    for (const Option& option : table) {
        // An exact match wins even after longer names were collected: with rows "version-all" and
        // "version", typing "version" returns the second instead of calling it ambiguous.
        if (option.name == typed) return &option;
        // An empty name, as in "--=x", is a beginning of every row, so it is ambiguous in a table
        // of two or more.
        if (option.name.starts_with(typed)) candidates.push_back(&option);
    }
    if (candidates.size() == 1) return candidates.front();
    if (candidates.empty())
        return UsageError{"unrecognized option " + quoted("--" + std::string(typed))};
    std::string message =
        "option " + quoted("--" + std::string(typed)) + " is ambiguous; possibilities:";
    for (const Option* option : candidates)
        message += " " + quoted("--" + std::string(option->name));
    return UsageError{message};
}

// One "--name[=value]" argument at `at`; a value may be the next argument,
// in which case `at` moves past it.
std::variant<GivenOption, UsageError> readLongOption(std::span<const std::string> arguments,
                                                     std::size_t& at,
                                                     std::span<const Option> table) {
    // The caller has already seen the leading "--", so dropping two characters stays in range.
    const std::string_view argument = std::string_view(arguments[at]).substr(2);
    const std::size_t equals = argument.find('=');
    // Splits at the first "=": "--file=a=b" gives the name "file" and the value "a=b". Without
    // one, equals is npos and substr takes the whole rest.
    const std::string_view typed = argument.substr(0, equals);
    const auto found = lookUp(typed, table);
    if (const auto* error = std::get_if<UsageError>(&found)) return *error;
    const Option& option = *std::get<const Option*>(found);
    const std::string name = quoted("--" + std::string(option.name));

    if (option.valueName.empty()) {
        // Tests for the "=" and not for the value's length, so "--help=" is refused too.
        if (equals != std::string_view::npos) {
            return UsageError{"option " + name + " doesn't allow an argument"};
        }
        return GivenOption{option.name, ""};
    }
    // "--file=" is a given, empty value; the next argument is not taken in its place.
    if (equals != std::string_view::npos) {
        return GivenOption{option.name, std::string(argument.substr(equals + 1))};
    }
    if (at + 1 >= arguments.size()) return UsageError{"option " + name + " requires an argument"};
    // The next argument is taken whatever it looks like, so "--file --help" gives the value
    // "--help". The increment leaves at on the value, and the loop in parseCommandLine then steps
    // past it.
    return GivenOption{option.name, arguments[++at]};
}

}  // namespace

bool CommandLine::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(),
                       [name](const GivenOption& given) { return given.name == name; });
}

// Each later match overwrites the earlier one, so the last wins. An option given without a value
// yields "", which differs from nullopt.
std::optional<std::string> CommandLine::valueOf(std::string_view name) const {
    std::optional<std::string> value;
    for (const GivenOption& given : options) {
        if (given.name == name) value = given.value;
    }
    return value;
}

Parsed parseCommandLine(std::span<const std::string> arguments, std::span<const Option> table) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // A lone "-" and an empty argument are operands, and after "--" so is everything else, a
        // second "--" included. Operands do not end the options: those after them are still read.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            line.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--")) {
            auto given = readLongOption(arguments, at, table);
            if (const auto* error = std::get_if<UsageError>(&given)) return *error;
            line.options.push_back(std::get<GivenOption>(std::move(given)));
        } else {
            // No program has single-letter options.
            return UsageError{"invalid option -- " + quoted(argument.substr(1, 1))};
        }
    }
    return line;
}

std::string optionLines(std::span<const Option> table) {
    const auto spelled = [](const Option& option) {
        std::string text = "--" + std::string(option.name);
        if (!option.valueName.empty()) text += "=" + std::string(option.valueName);
        return text;
    };
    // The longest spelling sets the column: beside "--file=FILE" (11 characters), "--help" (6) is
    // padded with 5 blanks. As width is the maximum, the resize below never cuts a name.
    std::size_t width = 0;
    for (const Option& option : table) width = std::max(width, spelled(option).size());
    std::string lines;
    for (const Option& option : table) {
        std::string names = spelled(option);
        names.resize(width, ' ');
        lines += "      " + names + "  " + std::string(option.help) + "\n";
    }
    return lines;
}

}  // namespace telidx::program
