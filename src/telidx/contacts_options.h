// The options of TELIDX's command line that convert phone book files to and
// from the contact formats of other programs, in place of the screens:
//
//   telidx --export-vcard=BOOK.FON [--vcard-version=3.0] [-o FILE]
//   telidx --export-csv=BOOK.FON [-o FILE]
//   telidx --import=FILE -o NAME.FON [--password] [--split] [--charset=NAME]
//
// They are rows of the program's one option table (about.cpp), read by the
// one parser (process/command_line.h); this file says what they mean
// together and refuses what does not go together.
#pragma once

#include <functional>
#include <variant>

#include "contacts/contacts_command.h"
#include "process/command_line.h"
#include "process/invocation.h"
#include "process/text_output.h"

namespace telidx::app {

inline constexpr process::Option kExportVCardOption{"export-vcard", "BOOK",
                                                    "write phone book file BOOK as vCards"};
inline constexpr process::Option kExportCsvOption{"export-csv", "BOOK",
                                                  "write phone book file BOOK as CSV"};
inline constexpr process::Option kImportOption{"import", "FILE",
                                               "read vCards or CSV into a new phone book"};
inline constexpr process::Option kOutputOption{"output", "FILE",
                                               "the export's file, the import's NAME.FON", 'o'};
inline constexpr process::Option kVCardVersionOption{"vcard-version", "VERSION",
                                                     "vCard 4.0 (the default) or 3.0"};
inline constexpr process::Option kPasswordOption{"password", "",
                                                 "protect the new phone book (asked twice)"};
inline constexpr process::Option kSplitOption{"split", "",
                                              "over 100 contacts: NAME1.FON, NAME2.FON, ..."};
inline constexpr process::Option kCharsetOption{"charset", "NAME",
                                                "the import's character set when no UTF-8"};

// None of the options: the screens run.
struct ScreensRequest {};
using Request = std::variant<ScreensRequest, contacts::ExportRequest, contacts::ImportRequest>;

// What the options ask for, or why they ask for nothing: two commands, an
// option its command does not take or without a command, an import without
// its new phone book, an option given twice, a vCard version other than
// 4.0 and 3.0.
std::variant<Request, process::UsageError> requestOf(const process::CommandLine& line);

// Where an export or import reads and writes, asked for only when one of
// them runs, so that the screens start without it.
using CommandIoSource = std::function<contacts::CommandIo&()>;

// TELIDX after --help and --version: the export or import the command line
// asks for, on commandIo(); runScreens() when it asks for none. Returns the
// exit status; a command line refused here is a usage error, as the
// parser's own, told on errors.
int runInvocation(const process::Invocation& invocation, process::TextOutput& errors,
                  const CommandIoSource& commandIo, const std::function<int()>& runScreens);

}  // namespace telidx::app
