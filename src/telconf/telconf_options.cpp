// The answers of TELCONF's command line taken together, and the writing of
// PHONE.CFG from them.
#include "telconf/telconf_options.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "phonebook/phone_config.h"
#include "process/exit_status.h"

namespace telidx::telconf {
namespace {

using process::CommandLine;
using process::GivenOption;
using process::Option;
using process::refuseUsage;
using process::requireOnce;
using process::spelledOption;

// Turns a parsed command line into one of three requests and carries it out. A combination that
// does not fit is refused by a thrown UsageError, which requestOf catches and returns as a value,
// so runInvocation decides on a variant. It then asks the questions or writes PHONE.CFG. Whether
// an answer's value is acceptable is decided later, by setup::configurationOf, and gives a failure
// status instead of a usage error.
constexpr std::array kModemOptions{&kPortOption, &kSpeedOption, &kToneOption, &kPulseOption,
                                   &kInitOption};

bool givesModemAnswers(const CommandLine& line) {
    for (const Option* option : kModemOptions) {
        if (line.has(option->name)) return true;
    }
    return false;
}

const std::string& allModemAnswers() {
    // Built on the first call and kept, so the messages that list the answers share one wording.
    static const std::string answers =
        spelledOption(kPortOption.name) + ", " + spelledOption(kSpeedOption.name) + ", " +
        spelledOption(kToneOption.name) + " or " + spelledOption(kPulseOption.name) + ", and " +
        spelledOption(kInitOption.name);
    return answers;
}

std::string requiredValue(const CommandLine& line, const Option& option) {
    std::optional<std::string> value = line.valueOf(option.name);
    if (!value) {
        refuseUsage("option " + spelledOption(option.name) + " is missing: a modem needs " +
                    allModemAnswers());
    }
    // refuseUsage does not return, so a value is present here; it is moved out of the local
    // optional.
    return std::move(*value);
}

setup::Dialling diallingOf(const CommandLine& line) {
    const bool tone = line.has(kToneOption.name);
    const bool pulse = line.has(kPulseOption.name);
    if (tone && pulse) {
        refuseUsage("options " + spelledOption(kToneOption.name) + " and " +
                    spelledOption(kPulseOption.name) + " do not go together; give one");
    }
    if (!tone && !pulse) {
        refuseUsage("option " + spelledOption(kToneOption.name) + " or " +
                    spelledOption(kPulseOption.name) + " is missing: a modem needs " +
                    allModemAnswers());
    }
    // Both and neither have been refused above, so exactly one of the two is true and testing tone
    // is enough.
    return tone ? setup::Dialling::Tone : setup::Dialling::Pulse;
}

Request checkedRequest(const CommandLine& line) {
    // Repeats are refused before anything is read, so --port=COM1 --port=COM2 never comes down to
    // picking one of the values.
    requireOnce(line, kNoModemOption);
    for (const Option* option : kModemOptions) requireOnce(line, *option);
    const bool modem = givesModemAnswers(line);
    if (line.has(kNoModemOption.name)) {
        if (modem) {
            refuseUsage("option " + spelledOption(kNoModemOption.name) + " goes with none of " +
                        allModemAnswers());
        }
        return NoModemRequest{};
    }
    // A single modem option is enough to leave the questions: --port=COM1 alone goes on from here
    // and is refused for the missing speed.
    if (!modem) return QuestionsRequest{};
    setup::GivenAnswers answers;
    answers.port = requiredValue(line, kPortOption);
    answers.speed = requiredValue(line, kSpeedOption);
    answers.dialling = diallingOf(line);
    answers.initString = requiredValue(line, kInitOption);
    return answers;
}

int writeFile(const platform::Directory& directory, const phonebook::ModemConfig& modem,
              std::string_view invoked, process::TextOutput& errors) {
    // An empty optional means the file was written; a failure carries the reason that is told on
    // errors.
    if (const std::optional<platform::Failure> error =
            setup::writeConfiguration(directory, modem)) {
        errors.writeLine(std::string(invoked) +
                         ": PHONE.CFG could not be written: " + error->reason());
        return process::kExitFailure;
    }
    return process::kExitSuccess;
}

}  // namespace

std::variant<Request, process::UsageError> requestOf(const CommandLine& line) {
    try {
        return checkedRequest(line);
    } catch (process::UsageError& refusal) {
        return std::move(refusal);
    }
}

int runInvocation(const process::Invocation& invocation, const platform::Directory& directory,
                  process::TextOutput& errors, const std::function<int()>& runQuestions) {
    const auto request = requestOf(invocation.commandLine);
    if (const auto* error = std::get_if<process::UsageError>(&request)) {
        return process::refuseCommandLine(invocation.invoked, error->message, errors);
    }
    // The usage error has been dealt with above, so the variant holds a Request and std::get
    // cannot throw.
    const Request& asked = std::get<Request>(request);
    if (std::holds_alternative<QuestionsRequest>(asked)) return runQuestions();
    if (std::holds_alternative<NoModemRequest>(asked)) {
        return writeFile(directory, phonebook::ModemConfig::none(), invocation.invoked, errors);
    }
    // With the other two alternatives ruled out, the request can hold nothing but the given
    // answers.
    const auto configuration = setup::configurationOf(std::get<setup::GivenAnswers>(asked));
    if (const auto* refused = std::get_if<setup::RefusedAnswer>(&configuration)) {
        // Returns before writeFile is reached, so a refused answer leaves an existing PHONE.CFG
        // alone.
        errors.writeLine(invocation.invoked + ": " + refused->reason + "; PHONE.CFG not written");
        return process::kExitFailure;
    }
    return writeFile(directory, std::get<phonebook::ModemConfig>(configuration), invocation.invoked,
                     errors);
}

}  // namespace telidx::telconf
