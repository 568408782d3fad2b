// The contacts' options taken together, and their run.
#include "telidx/contacts_options.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "text/utf8.h"

namespace telidx::app {
namespace {

using process::CommandLine;
using process::GivenOption;
using process::Option;
using process::refuseUsage;
using process::requireOnce;
using process::spelledOption;

// Turns the parsed command line into a request for the screens, an export or an import, and runs
// it. Repeated options are refused first, then the one command is found, then the other options
// are matched against it, and after that the request is filled in. A refusal is thrown as a
// UsageError and returned as a value by requestOf. The streams come from commandIo, which is
// called just for an export or import, so the screens run without them.
constexpr std::array kCommands{&kExportVCardOption, &kExportCsvOption, &kImportOption};

bool isCommand(std::string_view name) {
    for (const Option* command : kCommands) {
        if (command->name == name) return true;
    }
    return false;
}

// The one command given, or none.
const GivenOption* commandIn(const CommandLine& line) {
    // Points into line.options, so the result is good only as long as the command line itself.
    const GivenOption* command = nullptr;
    for (const GivenOption& given : line.options) {
        if (!isCommand(given.name)) continue;
        // Tested before the general case to give the fitting message: two --import options are one
        // given twice, --import beside --export-csv are two commands.
        if (command != nullptr && command->name == given.name) {
            refuseUsage("option " + spelledOption(given.name) + " is given twice");
        }
        if (command != nullptr) {
            refuseUsage("options " + spelledOption(command->name) + " and " +
                        spelledOption(given.name) + " are two commands; give one");
        }
        command = &given;
    }
    return command;
}

void requireCommand(const CommandLine& line, const Option& option, bool fits,
                    std::string_view commands) {
    // An option that was not given passes whatever fits says.
    if (line.has(option.name) && !fits) {
        refuseUsage("option " + spelledOption(option.name) + " goes with " + std::string(commands));
    }
}

contacts::VCardVersion versionNamed(std::string_view name) {
    // The names are compared exactly, so 4 and 4.0 are taken and 4.00 is refused. refuseUsage
    // throws, which is why no return follows it.
    if (name == "4.0" || name == "4") return contacts::VCardVersion::V4_0;
    if (name == "3.0" || name == "3") return contacts::VCardVersion::V3_0;
    refuseUsage("invalid argument '" + text::printable(name) + "' for " +
                spelledOption(kVCardVersionOption.name) + ": 4.0 or 3.0");
}

contacts::ExportRequest exportRequest(const CommandLine& line, const GivenOption& command) {
    contacts::ExportRequest request;
    request.format = command.name == kExportCsvOption.name ? contacts::ExportFormat::Csv
                                                           : contacts::ExportFormat::VCard;
    request.book = command.value;
    // Stays empty without -o, which the help text describes as standard output.
    request.output = line.valueOf(kOutputOption.name);
    // Without the option the request keeps the version it was constructed with.
    if (const auto version = line.valueOf(kVCardVersionOption.name)) {
        request.version = versionNamed(*version);
    }
    return request;
}

contacts::ImportRequest importRequest(const CommandLine& line, const GivenOption& command) {
    const std::optional<std::string> output = line.valueOf(kOutputOption.name);
    if (!output) {
        refuseUsage("option " + spelledOption(kImportOption.name) + " needs " +
                    spelledOption(kOutputOption.name) + " (-o NAME.FON), the new phone book");
    }
    // The values are matched to the fields by position, and the password and split flags are
    // neighbours of the same type, so swapping them would still compile. An empty charset means
    // none was named.
    return {command.value, *output, line.has(kPasswordOption.name), line.has(kSplitOption.name),
            line.valueOf(kCharsetOption.name).value_or("")};
}

// The options that go with a command, refused without it. `command` is the
// command's name, empty for none.
void requireTheirCommands(const CommandLine& line, std::string_view command) {
    const std::string anyCommand = spelledOption(kExportVCardOption.name) + ", " +
                                   spelledOption(kExportCsvOption.name) + " or " +
                                   spelledOption(kImportOption.name);
    // False for an empty command too, so --split on its own is refused just as it is beside an
    // export.
    const bool imports = command == kImportOption.name;
    requireCommand(line, kOutputOption, !command.empty(), anyCommand);
    // Tied to the vCard export alone: beside --export-csv the version is refused, although that is
    // an export as well.
    requireCommand(line, kVCardVersionOption, command == kExportVCardOption.name,
                   spelledOption(kExportVCardOption.name));
    requireCommand(line, kPasswordOption, imports, spelledOption(kImportOption.name));
    requireCommand(line, kSplitOption, imports, spelledOption(kImportOption.name));
    requireCommand(line, kCharsetOption, imports, spelledOption(kImportOption.name));
}

Request checkedRequest(const CommandLine& line) {
    // These three carry a value, so a repeat could contradict itself; --password and --split are
    // plain flags, and giving one twice changes nothing.
    requireOnce(line, kOutputOption);
    requireOnce(line, kVCardVersionOption);
    requireOnce(line, kCharsetOption);
    const GivenOption* command = commandIn(line);
    requireTheirCommands(line, command != nullptr ? command->name : "");
    if (command == nullptr) return ScreensRequest{};
    if (command->name == kImportOption.name) return importRequest(line, *command);
    // No command and the import are ruled out above, so one of the two exports is left.
    return exportRequest(line, *command);
}

}  // namespace

std::variant<Request, process::UsageError> requestOf(const CommandLine& line) {
    try {
        return checkedRequest(line);
    } catch (process::UsageError& refusal) {
        return std::move(refusal);
    }
}

int runInvocation(const process::Invocation& invocation, process::TextOutput& errors,
                  const CommandIoSource& commandIo, const std::function<int()>& runScreens) {
    const auto request = requestOf(invocation.commandLine);
    if (const auto* error = std::get_if<process::UsageError>(&request)) {
        return process::refuseCommandLine(invocation.invoked, error->message, errors);
    }
    const Request& asked = std::get<Request>(request);
    if (const auto* exported = std::get_if<contacts::ExportRequest>(&asked)) {
        return contacts::runExport(*exported, commandIo());
    }
    if (const auto* imported = std::get_if<contacts::ImportRequest>(&asked)) {
        return contacts::runImport(*imported, commandIo());
    }
    // Reached when the request is neither an export nor an import, which leaves the screens.
    return runScreens();
}

}  // namespace telidx::app
