// TELCONF's options and help.
#include "telconf/about.h"

#include <array>
#include <string_view>

#include "telconf/telconf_options.h"

namespace telidx::telconf {
namespace {

// Holds the constant tables behind the program's help and version texts and hands them out through
// one accessor. The answer options come from telconf_options.h, and an option declared there also
// needs a row here to be part of the command line.
constexpr std::array kOptions{
    process::kHelpOption, process::kVersionOption,
    kNoModemOption,       kPortOption,
    kSpeedOption,         kToneOption,
    kPulseOption,         kInitOption,
};

constexpr std::array<std::string_view, 3> kForms{
    "[OPTION]...",
    "--no-modem",
    "--port=DEVICE --speed=N --tone|--pulse --init=STRING",
};

// These texts state rules that are carried out elsewhere: the four answers that go together in
// telconf_options.cpp, the exit statuses there and in telconf_program.cpp. A change in either
// place has to be made here too.
constexpr process::About kAbout{
    .name = "telconf",
    .package = "TELIDX",
    .version = TELIDX_VERSION,
    .forms = kForms,
    .summary =
        "Ask whether there is a modem, on which port, at which speed, with tone or\n"
        "pulse dialling and with which initialisation string, and write the answers\n"
        "to PHONE.CFG in the current directory, where telidx reads them.\n"
        "\n"
        "The answers can also be given as options, without a screen: --no-modem, or\n"
        "all four of --port, --speed, --tone or --pulse, and --init. DEVICE is COM1,\n"
        "COM2 or the path of any serial port (/dev/ttyUSB0, /dev/ttyACM0); it must\n"
        "be a serial port that can be opened, N a speed it takes, and STRING must\n"
        "not hold a comma.",
    .exitStatus =
        "Exit status:\n"
        " 0      PHONE.CFG was written\n"
        " 1      a question without a valid answer or an answer option refused\n"
        "        (nothing written), PHONE.CFG that could not be written, a terminal\n"
        "        that cannot be used, or another failure\n"
        " 2      the command line was not understood\n"
        " 128+N  ended by signal N (nothing written)\n"
        "\n"
        "The manual: man telconf\n",
    .options = kOptions,
};

}  // namespace

// The reference is to a namespace constant, so it stays valid for the whole run.
const process::About& telconfAbout() {
    return kAbout;
}

}  // namespace telidx::telconf
