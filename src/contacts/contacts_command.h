// The conversions between phone book files and the contact formats of
// other programs, as whole runs on files and streams: what TELIDX does in
// place of its screens when its command line asks for an export or an
// import (the options themselves are the program's, src/telidx/).
//
// An export reads the phone book file (a protected one asks for its
// password first) and writes UTF-8 to standard output, or to a file ("-"
// is standard output): vCard 4.0 or 3.0, or CSV with the header row of the
// ten fields.
//
// An import reads a file ("-" is standard input): vCards when its first
// line is BEGIN:VCARD, else CSV with the header row the export writes. It
// writes the new phone book file NAME.FON (".FON" is added when NAME has no
// extension) and never replaces a file; NAME must be a name the load can
// find: one to eight characters, letters, digits or ! # $ % & ' ( ) - @ ^ _
// ` { } ~ (or letters above 127), no blanks, no path separators. A
// directory may come before it. With a password, it is asked twice and
// protects the file. More than 100 contacts are refused with their count,
// unless split: then NAME1.FON, NAME2.FON, ... of up to 100 entries each
// (NAME short enough that every numbered name has at most eight
// characters). The report on the error stream names, per contact, every
// field that had to change or be shortened. Files are written in one
// atomic replace each: an error leaves no file, or no half of one.
//
// Both return the exit status: 0 done, 1 failed (a message says why),
// 128+N when signal N ended it but did not end the program.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "contacts/vcard_writer.h"

namespace telidx::contacts {

// Where a command reads and writes besides its files.
struct CommandIo {
    int in;             // the descriptor an import of "-" reads
    std::ostream& out;  // exports without a file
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
    std::string input;      // "-": standard input
    std::string output;     // NAME.FON
    bool password = false;  // ask for one and protect the new book with it
    bool split = false;     // more than 100 contacts: NAME1.FON, NAME2.FON, ...
    std::string charset;    // of a text that is no UTF-8; empty: guessed
};

int runExport(const ExportRequest& request, CommandIo& io);
int runImport(const ImportRequest& request, CommandIo& io);

}  // namespace telidx::contacts
