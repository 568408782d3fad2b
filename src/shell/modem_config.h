// The modem settings read from PHONE.CFG at start-up, fixed for the run.
#pragma once

#include <string>

namespace telidx::shell {

struct ModemConfig {
    std::string portSpec;    // "NOMODEM", or e.g. "COM2:2400,N,8,1" after start-up
    std::string dialPrefix;  // "ATDT", "ATDP" or "NOMODEM"
    std::string initString;  // as typed in the setup program, or "NOMODEM"

    bool hasModem() const { return portSpec != "NOMODEM"; }
};

}  // namespace telidx::shell
