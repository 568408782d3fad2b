// TELCONF's answers given on its command line in place of the questions, for
// the serial devices the questions cannot name (a USB modem's /dev/ttyUSB0,
// /dev/ttyACM0) and for scripts. They are checked as the questions and the
// dialer check them, and make the same PHONE.CFG.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "phonebook/phone_config.h"
#include "platform/files.h"

namespace telidx::setup {

enum class Dialling { Tone, Pulse };

struct GivenAnswers {
    std::string port;   // "COM1" or "COM2" (a colon after it or not), or a device path
    std::string speed;  // bits per second, digits
    Dialling dialling = Dialling::Tone;
    std::string initString;
};

// Why the answers cannot make a PHONE.CFG, in words for standard error.
struct RefusedAnswer {
    std::string reason;
};

// The modem settings of the answers: the port must name COM1, COM2 or a
// path to a serial port that can be opened (not the program's own
// terminal), the speed one that the port takes, the initialisation string
// one value of the file (not empty, no comma: the dialer would send only the
// text before it). The device is opened and closed again to check it,
// nothing else.
std::variant<phonebook::ModemConfig, RefusedAnswer> configurationOf(const GivenAnswers& answers);

// Replaces PHONE.CFG in the directory with the settings in one atomic write;
// the failure, when the old file stayed as it was.
std::optional<platform::Failure> writeConfiguration(const platform::Directory& directory,
                                                    const phonebook::ModemConfig& modem);

}  // namespace telidx::setup
