// TELCONF's options and help.
#include "telconf/about.h"

#include <array>

namespace telidx::telconf {
namespace {

constexpr std::array kOptions{process::kHelpOption, process::kVersionOption};

constexpr process::About kAbout{
    .name = "telconf",
    .package = "TELIDX",
    .version = TELIDX_VERSION,
    .summary =
        "Ask whether there is a modem, on which port, at which speed, with tone or\n"
        "pulse dialling and with which initialisation string, and write the answers\n"
        "to PHONE.CFG in the current directory, where telidx reads them.",
    .exitStatus =
        "Exit status:\n"
        " 0      PHONE.CFG was written\n"
        " 1      a question without a valid answer (nothing written), PHONE.CFG\n"
        "        that could not be written, a terminal that cannot be used, or\n"
        "        another failure\n"
        " 2      the command line was not understood\n"
        " 128+N  ended by signal N (nothing written)\n"
        "\n"
        "The manual: man telconf\n",
    .options = kOptions,
};

}  // namespace

const process::About& telconfAbout() {
    return kAbout;
}

}  // namespace telidx::telconf
