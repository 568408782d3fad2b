// --help, --version and usage errors, answered before the program takes
// over the terminal.
#include "process/invocation.h"

#include <cerrno>
#include <cstring>
#include <variant>

#include "process/exit_status.h"

namespace telidx::process {
namespace {

// Writes an answer to standard output. A full disk or a closed pipe is a
// failure, as with any GNU program, not a silent success.
int answer(std::string_view invoked, const std::string& text, TextOutput& out, TextOutput& errors) {
    // Cleared first so that a value left by some earlier call is not reported as the reason when a
    // TextOutput fails without setting errno.
    errno = 0;
    if (out.write(text)) return kExitSuccess;
    // Saved before the message is built and errors.write runs, since either may change errno.
    const int error = errno;
    std::string message = std::string(invoked) + ": write error";
    if (error != 0) message += std::string(": ") + std::strerror(error);
    errors.write(message + "\n");
    return kExitFailure;
}

// An empty about.forms is replaced by a span over the local kOneForm, valid only within this call.
// The two prefixes are both seven characters wide, so the program names line up below each other.
std::string usageLines(const About& about, std::string_view invoked) {
    constexpr std::string_view kOneForm = "[OPTION]...";
    const std::span<const std::string_view> forms =
        about.forms.empty() ? std::span<const std::string_view>(&kOneForm, 1) : about.forms;
    std::string lines;
    for (const std::string_view form : forms) {
        lines += (lines.empty() ? "Usage: " : "  or:  ") + std::string(invoked) + " " +
                 std::string(form) + "\n";
    }
    return lines;
}

}  // namespace

// The result of the write is ignored: the status is kExitUsage even when the message could not be
// written.
int refuseCommandLine(std::string_view invoked, std::string_view message, TextOutput& errors) {
    const std::string name(invoked);
    errors.write(name + ": " + std::string(message) + "\nTry '" + name +
                 " --help' for more information.\n");
    return kExitUsage;
}

// An argc of 0 or 1 gives an empty vector, and argv[0] is not touched.
std::vector<std::string> argumentsOf(int argc, const char* const argv[]) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

// "/usr/bin/telidx" and plain "telidx" both give "telidx". A path ending in a slash has an empty
// last part and falls back to about.name, as a null or empty argv[0] does.
std::string invokedName(int argc, const char* const argv[], const About& about) {
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0') return std::string(about.name);
    const std::string_view path = argv[0];
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.empty() ? std::string(about.name) : std::string(name);
}

// Errors come before answers: the whole line is parsed and checked for operands first, so "--help
// extra" is refused with kExitUsage and no help is printed.
Invocation readInvocation(const About& about, std::string_view invoked,
                          std::span<const std::string> arguments, TextOutput& out,
                          TextOutput& errors) {
    const std::string name(invoked);
    auto parsed = parseCommandLine(arguments, about.options);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        return {name, {}, refuseCommandLine(invoked, error->message, errors)};
    }
    CommandLine line = std::get<CommandLine>(std::move(parsed));
    if (!line.operands.empty()) {
        return {
            name,
            {},
            refuseCommandLine(invoked, "extra operand '" + line.operands.front() + "'", errors)};
    }
    // The names compared are the table's full ones, so a typed "--vers" is found here as
    // "version".
    for (const GivenOption& given : line.options) {
        if (given.name == kHelpOption.name) {
            return {name, {}, answer(invoked, helpText(about, invoked), out, errors)};
        }
        if (given.name == kVersionOption.name) {
            return {name, {}, answer(invoked, versionText(about), out, errors)};
        }
    }
    // The one return without an exit status, and the one that hands the parsed options on.
    return {name, std::move(line), std::nullopt};
}

// Nothing follows about.exitStatus, so that text has to bring its own final newline.
std::string helpText(const About& about, std::string_view invoked) {
    return usageLines(about, invoked) + std::string(about.summary) + "\n\n" +
           optionLines(about.options) + "\n" + std::string(about.exitStatus);
}

std::string versionText(const About& about) {
    return std::string(about.name) + " (" + std::string(about.package) + ") " +
           std::string(about.version) + "\n";
}

}  // namespace telidx::process
