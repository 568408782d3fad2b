// PHONE.CFG, the one thing that passes between TELCONF and TELIDX: three
// lines, each ended by CR LF, read back as items (a comma ends a value, a
// leading quote runs to the closing one). The modem settings it holds are
// read once at start-up and fixed for the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telidx::phonebook {

inline constexpr std::string_view kConfigurationFile = "PHONE.CFG";
// Every line of PHONE.CFG when there is no modem.
inline constexpr std::string_view kNoModem = "NOMODEM";

struct ModemConfig {
    std::string portSpec;    // "NOMODEM", or e.g. "COM2:2400" ("COM2:2400,N,8,1" after start-up)
    std::string dialPrefix;  // "ATDT", "ATDP" or "NOMODEM"
    std::string initString;  // as typed in the setup program, or "NOMODEM"

    static ModemConfig none();
    bool hasModem() const { return portSpec != kNoModem; }

    friend bool operator==(const ModemConfig&, const ModemConfig&) = default;
};

// The file as the setup program writes it: port setting, dial prefix and
// initialisation string, one line each.
std::string phoneConfigText(const ModemConfig& modem);

// The three values of the file's text, each read as an item; nullopt when
// the text holds fewer than three.
std::optional<ModemConfig> readPhoneConfig(std::string_view text);

// The port setting as the dialer opens it: ",N,8,1" (no parity, 8 data
// bits, 1 stop bit) appended, unless there is no modem.
void completePortSpec(ModemConfig& modem);

}  // namespace telidx::phonebook
