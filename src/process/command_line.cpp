// Reading the command line against a program's table of options.
#include "process/command_line.h"

#include <algorithm>
#include <utility>

namespace telidx::process {
namespace {

using Parsed = std::variant<CommandLine, UsageError>;
using Given = std::variant<GivenOption, UsageError>;

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string longForm(std::string_view name) {
    return quoted("--" + std::string(name));
}

// The row an exact name or a unique beginning of names stands for.
std::variant<const Option*, UsageError> lookUpName(std::string_view typed,
                                                   std::span<const Option> table) {
    std::vector<const Option*> candidates;
    for (const Option& option : table) {
        if (option.name == typed) return &option;
        if (!typed.empty() && option.name.starts_with(typed)) candidates.push_back(&option);
    }
    if (candidates.size() == 1) return candidates.front();
    if (candidates.empty()) return UsageError{"unrecognized option " + longForm(typed)};
    std::string message = "option " + longForm(typed) + " is ambiguous; possibilities:";
    for (const Option* option : candidates) message += " " + longForm(option->name);
    return UsageError{message};
}

const Option* lookUpLetter(char letter, std::span<const Option> table) {
    const auto found = std::find_if(table.begin(), table.end(), [letter](const Option& option) {
        return option.letter != '\0' && option.letter == letter;
    });
    return found == table.end() ? nullptr : &*found;
}

// One "--name[=value]" argument at `at`; a value may be the next argument,
// in which case `at` moves past it.
Given readLongOption(std::span<const std::string> arguments, std::size_t& at,
                     std::span<const Option> table) {
    const std::string_view argument = std::string_view(arguments[at]).substr(2);
    const std::size_t equals = argument.find('=');
    const auto found = lookUpName(argument.substr(0, equals), table);
    if (const auto* error = std::get_if<UsageError>(&found)) return *error;
    const Option& option = *std::get<const Option*>(found);

    if (option.valueName.empty()) {
        if (equals != std::string_view::npos) {
            return UsageError{"option " + longForm(option.name) + " doesn't allow an argument"};
        }
        return GivenOption{option.name, ""};
    }
    if (equals != std::string_view::npos) {
        return GivenOption{option.name, std::string(argument.substr(equals + 1))};
    }
    if (at + 1 >= arguments.size()) {
        return UsageError{"option " + longForm(option.name) + " requires an argument"};
    }
    return GivenOption{option.name, arguments[++at]};
}

// One "-abc" argument at `at`: letters without a value, up to one that
// takes the rest of the argument, or the next argument, as its value.
std::variant<std::vector<GivenOption>, UsageError> readLetters(
    std::span<const std::string> arguments, std::size_t& at, std::span<const Option> table) {
    const std::string_view letters = std::string_view(arguments[at]).substr(1);
    std::vector<GivenOption> given;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const Option* option = lookUpLetter(letters[i], table);
        if (option == nullptr)
            return UsageError{"invalid option -- " + quoted(letters.substr(i, 1))};
        if (option->valueName.empty()) {
            given.push_back({option->name, ""});
            continue;
        }
        if (i + 1 < letters.size()) {
            given.push_back({option->name, std::string(letters.substr(i + 1))});
        } else if (at + 1 < arguments.size()) {
            given.push_back({option->name, arguments[++at]});
        } else {
            return UsageError{"option requires an argument -- " + quoted(letters.substr(i, 1))};
        }
        break;
    }
    return given;
}

}  // namespace

bool CommandLine::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(),
                       [name](const GivenOption& given) { return given.name == name; });
}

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
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            line.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--")) {
            Given given = readLongOption(arguments, at, table);
            if (const auto* error = std::get_if<UsageError>(&given)) return *error;
            line.options.push_back(std::get<GivenOption>(std::move(given)));
        } else {
            auto given = readLetters(arguments, at, table);
            if (const auto* error = std::get_if<UsageError>(&given)) return *error;
            for (GivenOption& option : std::get<std::vector<GivenOption>>(given)) {
                line.options.push_back(std::move(option));
            }
        }
    }
    return line;
}

std::string optionLines(std::span<const Option> table) {
    const auto spelled = [](const Option& option) {
        std::string text = option.letter != '\0' ? std::string{'-', option.letter, ','} : "   ";
        text += " --" + std::string(option.name);
        if (!option.valueName.empty()) text += "=" + std::string(option.valueName);
        return text;
    };
    std::size_t width = 0;
    for (const Option& option : table) width = std::max(width, spelled(option).size());
    std::string lines;
    for (const Option& option : table) {
        std::string names = spelled(option);
        names.resize(width, ' ');
        lines += "  " + names + "  " + std::string(option.help) + "\n";
    }
    return lines;
}

std::string spelledOption(std::string_view name) {
    return "'--" + std::string(name) + "'";
}

void refuseUsage(std::string message) {
    throw UsageError{std::move(message)};
}

void requireOnce(const CommandLine& line, const Option& option) {
    int given = 0;
    for (const GivenOption& each : line.options) given += each.name == option.name ? 1 : 0;
    if (given > 1) refuseUsage("option " + spelledOption(option.name) + " is given twice");
}

}  // namespace telidx::process
