// TELIDX's options and help.
#include "telidx/about.h"

#include <array>
#include <string_view>

#include "telidx/contacts_options.h"

namespace telidx::app {
namespace {

constexpr std::array kOptions{
    process::kHelpOption, process::kVersionOption, kExportVCardOption,
    kExportCsvOption,     kImportOption,           kOutputOption,
    kVCardVersionOption,  kPasswordOption,         kSplitOption,
};

constexpr std::array<std::string_view, 4> kForms{
    "[OPTION]...",
    "--export-vcard=BOOK [--vcard-version=3.0] [-o FILE]",
    "--export-csv=BOOK [-o FILE]",
    "--import=FILE -o NAME.FON [--password] [--split]",
};

constexpr process::About kAbout{
    .name = "telidx",
    .package = "TELIDX",
    .version = TELIDX_VERSION,
    .forms = kForms,
    .summary =
        "Keep a phone book of up to 100 entries on full-screen colour menus in a\n"
        "terminal of at least 80 x 24. TELIDX works in the current directory,\n"
        "which must hold PHONE.CFG, the modem settings that telconf writes.\n"
        "\n"
        "An export or an import runs in place of the screens and needs no PHONE.CFG.\n"
        "An export writes the phone book file BOOK (BOOK.FON when BOOK names no\n"
        "file) in UTF-8 to standard output, or to the FILE that -o names; a\n"
        "protected book asks for its password on the terminal. An import reads\n"
        "FILE (\"-\": standard input), vCards or CSV with the export's header row,\n"
        "into the new phone book file NAME.FON, never replacing a file, and tells\n"
        "every field it had to change.",
    .exitStatus =
        "Exit status:\n"
        " 0      the program was left through QUIT PROGRAM, or the export or import\n"
        "        was done\n"
        " 1      no usable PHONE.CFG, a terminal that cannot be used, an export or\n"
        "        import that failed, or another failure (an unsaved book goes to\n"
        "        SAVEDnnn.FON first)\n"
        " 2      the command line was not understood\n"
        " 128+N  ended by signal N (an unsaved book goes to SAVEDnnn.FON first)\n"
        "\n"
        "The manual: man telidx\n",
    .options = kOptions,
};

}  // namespace

const process::About& telidxAbout() {
    return kAbout;
}

}  // namespace telidx::app
