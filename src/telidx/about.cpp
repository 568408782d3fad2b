// TELIDX's options and help.
#include "telidx/about.h"

#include <array>
#include <string_view>

#include "telidx/contacts_options.h"

namespace telidx::app {
namespace {

// Holds the constant tables behind the help and version texts of the phone book program and hands
// them out through one accessor. The general options and those for export and import stand in one
// table, so a single command line serves both the screens and the contacts commands.
constexpr std::array kOptions{
    process::kHelpOption, process::kVersionOption, kExportVCardOption,  kExportCsvOption,
    kImportOption,        kOutputOption,           kVCardVersionOption, kPasswordOption,
    kSplitOption,         kCharsetOption,
};

// The forms show the pairings that contacts_options.cpp enforces: --vcard-version just with the
// vCard export, --password, --split and --charset just with the import. The output is in brackets
// for an export, which can do without it, and bare for an import, which is refused without it.
constexpr std::array<std::string_view, 4> kForms{
    "[OPTION]...",
    "--export-vcard=BOOK [--vcard-version=3.0] [-o FILE]",
    "--export-csv=BOOK [-o FILE]",
    "--import=FILE -o NAME.FON [--password] [--split] [--charset=NAME]",
};

// Adjacent literals join into one string, so each line of the text needs its own line break at the
// end. The CSV columns, the exit statuses and the rules for the options are described here but
// carried out elsewhere, and have to be kept in step by hand.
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
        "FILE (\"-\": standard input), vCards or CSV, into the new phone book file\n"
        "NAME.FON, never replacing a file, and tells every field it had to change.\n"
        "The CSV header may be this program's (Company, First Name, Last Name,\n"
        "Title, Address, City, State, Zip Code, Phone Number, Comment, in any\n"
        "order) or that of Google Contacts, Outlook (English or German),\n"
        "Outlook.com or Thunderbird; man telidx lists the columns it knows. A\n"
        "file that is no UTF-8 is read in the character set --charset names, or\n"
        "the one a detector guesses.",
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
    // Refers to a constant with static storage, so callers may keep the reference.
    return kAbout;
}

}  // namespace telidx::app
