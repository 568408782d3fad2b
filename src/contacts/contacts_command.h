// The command line's conversions between phone book files and the contact
// formats of other programs:
//
//   telidx --export-vcard BOOK.FON [--vcard-version 4.0|3.0] [-o FILE]
//   telidx --export-csv BOOK.FON [-o FILE]
//   telidx --import FILE -o NAME.FON [--password] [--split]
//   telidx --help
//
// Options take their value as the next argument or after "=" (--output=FILE,
// -oFILE for the short form); "-o" is "--output". Exports write UTF-8 to
// standard output, or to FILE ("-" is standard output); vCard 4.0 unless
// --vcard-version says 3.0. A protected book asks for its password first.
//
// --import reads FILE ("-" is standard input): vCards when its first line
// is BEGIN:VCARD, else CSV with the header row the export writes. It writes
// the new phone book file NAME.FON (".FON" is added when NAME has no
// extension) and never replaces a file; NAME must be a name the load can
// find: one to eight characters, letters, digits or ! # $ % & ' ( ) - @ ^ _
// ` { } ~ (or letters above 127), no blanks, no path separators. A
// directory may come before it. --password asks for a password, twice, and
// protects the file with it. More than 100 contacts are refused with their
// count, unless --split: then NAME1.FON, NAME2.FON, ... of up to 100
// entries each (NAME short enough that every numbered name has at most
// eight characters). The report on the error stream names, per contact,
// every field that had to change or be shortened. Files are written in one
// atomic replace each: an error leaves no file, or no half of one.
//
// Exit status: 0 done, 1 failed (a message says why), 2 wrong usage.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "contacts/vcard_writer.h"

namespace telidx::contacts {

// Where a command reads and writes besides its files.
struct CommandIo {
    std::istream& in;   // --import -
    std::ostream& out;  // exports without -o
    std::ostream& err;  // messages and the import report
    // Asks for a password without echo; nullopt when none can be asked
    // (no terminal) or the user cancelled. The real one is
    // askPasswordOnTerminal (password_prompt.h).
    std::function<std::optional<std::string>(std::string_view prompt)> askPassword;
    // Relative file names are taken from here.
    std::filesystem::path directory = ".";
};

enum class ExportFormat { VCard, Csv };

struct ExportRequest {
    ExportFormat format = ExportFormat::VCard;
    std::string book;
    std::optional<std::string> output;  // none or "-": standard output
    VCardVersion version = VCardVersion::V4_0;
};

struct ImportRequest {
    std::string input;   // "-": standard input
    std::string output;  // NAME.FON
    bool password = false;
    bool split = false;
};

struct HelpRequest {};

// Arguments that are not the program's.
struct UsageError {
    std::string message;
};

// The arguments after the program's name; none at all is no command (the
// phone book program runs as usual).
struct NoCommand {};
using CommandLine = std::variant<NoCommand, ExportRequest, ImportRequest, HelpRequest, UsageError>;
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

int runExport(const ExportRequest& request, CommandIo& io);
int runImport(const ImportRequest& request, CommandIo& io);

// The usage text, as --help prints it.
std::string usageText();

// parseCommandLine and the run it asks for: the one call the program's main
// makes when it has arguments. Prints the usage on --help, a usage error
// and a hint on wrong arguments (status 2).
int runCommandLine(std::span<const std::string_view> arguments, CommandIo& io);

}  // namespace telidx::contacts
