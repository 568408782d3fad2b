// The answers of TELCONF's command line checked and turned into PHONE.CFG's
// settings.
#include "setup/given_answers.h"

#include "platform/serial_port.h"
#include "text/ascii.h"
#include "text/field_reader.h"
#include "text/utf8.h"

namespace telidx::setup {
namespace {

constexpr std::size_t kLongestSpeed = 8;

// A value as the user gave it, quoted, any byte that is no printable
// UTF-8 shown as an escape.
std::string inQuotes(std::string_view value) {
    return "'" + text::printable(value) + "'";
}

// PHONE.CFG's port: "COM1:" for the first port however written, a path as
// it stands (the speed follows a colon). nullopt for anything else.
std::optional<std::string> portOf(std::string_view port) {
    const std::string upper = text::upperAscii(port);
    if (upper == "COM1" || upper == "COM1:") return "COM1:";
    if (upper == "COM2" || upper == "COM2:") return "COM2:";
    if (port.starts_with('/')) return std::string(port) + ":";
    return std::nullopt;
}

// A value of PHONE.CFG is read back as an item: a comma would end it, and
// blanks at its ends or a leading quote would not come back as written.
bool survivesTheFile(std::string_view value) {
    return value.find(',') == std::string_view::npos && !value.starts_with('"') &&
           text::trimBlanks(value) == value;
}

std::optional<RefusedAnswer> refusedPort(const GivenAnswers& answers,
                                         const std::optional<std::string>& port) {
    if (!port) {
        return RefusedAnswer{"the port " + inQuotes(answers.port) +
                             " is neither COM1, COM2 nor a device path such as /dev/ttyUSB0"};
    }
    if (!survivesTheFile(answers.port)) {
        return RefusedAnswer{"the port " + inQuotes(answers.port) +
                             " cannot be written to PHONE.CFG: it holds a comma, a leading "
                             "double quote or blanks at its ends"};
    }
    return std::nullopt;
}

std::optional<RefusedAnswer> refusedSpeed(const GivenAnswers& answers) {
    const bool digits = !answers.speed.empty() && answers.speed.size() <= kLongestSpeed &&
                        answers.speed.find_first_not_of("0123456789") == std::string::npos;
    if (digits) return std::nullopt;
    return RefusedAnswer{"the speed " + inQuotes(answers.speed) +
                         " is not a number of bits per second"};
}

// The initialisation string as it will be read back, or why it is refused.
std::variant<std::string, RefusedAnswer> initStringOf(const GivenAnswers& answers) {
    if (answers.initString.find(',') != std::string::npos) {
        return RefusedAnswer{"the initialisation string " + inQuotes(answers.initString) +
                             " holds a comma: telidx would send only the text before it"};
    }
    const std::optional<std::string> item = text::parseSingleItem(answers.initString);
    if (!item || item->empty()) {
        return RefusedAnswer{"the initialisation string is empty"};
    }
    return *item;
}

}  // namespace

std::variant<phonebook::ModemConfig, RefusedAnswer> configurationOf(const GivenAnswers& answers) {
    const std::optional<std::string> port = portOf(answers.port);
    if (auto refused = refusedPort(answers, port)) return *refused;
    if (auto refused = refusedSpeed(answers)) return *refused;
    const auto initString = initStringOf(answers);
    if (const auto* refused = std::get_if<RefusedAnswer>(&initString)) return *refused;

    const std::string portSpec = *port + answers.speed;
    try {
        platform::SerialPort::check(portSpec);
    } catch (const platform::Failure& failure) {
        return RefusedAnswer{text::printable(platform::serialDeviceName(portSpec)) + ": " +
                             failure.reason()};
    }
    return phonebook::ModemConfig{portSpec, answers.dialling == Dialling::Tone ? "ATDT" : "ATDP",
                                  std::get<std::string>(initString)};
}

std::optional<platform::Failure> writeConfiguration(const platform::Directory& directory,
                                                    const phonebook::ModemConfig& modem) {
    try {
        directory.replace(phonebook::kConfigurationFile, phonebook::phoneConfigText(modem));
    } catch (const platform::Failure& error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace telidx::setup
