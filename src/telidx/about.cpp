// TELIDX's options and help.
#include "telidx/about.h"

#include <array>

namespace telidx::app {
namespace {

constexpr std::array kOptions{program::kHelpOption, program::kVersionOption};

constexpr program::About kAbout{
    .name = "telidx",
    .package = "TELIDX",
    .version = TELIDX_VERSION,
    .summary =
        "Keep a phone book of up to 100 entries on full-screen colour menus in a\n"
        "terminal of at least 80 x 25. TELIDX works in the current directory,\n"
        "which must hold PHONE.CFG, the modem settings that telconf writes.",
    .exitStatus =
        "Exit status:\n"
        " 0      the program was left through QUIT PROGRAM\n"
        " 1      no usable PHONE.CFG, a terminal that cannot be used, or another\n"
        "        failure (an unsaved book goes to SAVEDnnn.FON first)\n"
        " 2      the command line was not understood\n"
        " 128+N  ended by signal N (an unsaved book goes to SAVEDnnn.FON first)\n"
        "\n"
        "The manual: man telidx\n",
    .options = kOptions,
};

}  // namespace

const program::About& telidxAbout() {
    return kAbout;
}

}  // namespace telidx::app
