// The export and import commands: files, password, report.
#include "contacts/contacts_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <vector>

#include "charset/transliteration.h"
#include "contacts/contacts_csv.h"
#include "contacts/entry_import.h"
#include "contacts/phone_book_text.h"
#include "contacts/vcard_reader.h"
#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "phonebook/text_lines.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/secret.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

namespace fs = std::filesystem;
using phonebook::PhoneBook;
using phonebook::PhoneEntry;

constexpr std::string_view kProgram = "telidx";
constexpr std::string_view kStandardStream = "-";
constexpr std::string_view kBookExtension = ".FON";
constexpr std::size_t kLongestBookName = 8;
constexpr int kDone = 0;
constexpr int kFailed = 1;

// A failure the user is told about: the message, then status 1.
class CommandError : public std::runtime_error {
  public:
    explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

// ---- Files -----------------------------------------------------------------

// A name from the command line (UTF-8) as the code page 437 name the file
// services take; nullopt when code page 437 cannot spell it.
std::optional<std::string> cp437Name(std::string_view utf8Name) {
    std::string name = text::cp437::fromUtf8(utf8Name);
    if (text::cp437::toUtf8(name) != utf8Name) return std::nullopt;
    return name;
}

struct Place {
    fs::path directory;
    std::string name;  // UTF-8, as given
};

Place placeOf(const fs::path& directory, std::string_view given) {
    const fs::path path = directory / fs::path(std::string(given));
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return {folder, path.filename().string()};
}

// The file, found without regard to letter case as the program finds names.
fs::path located(const Place& place) {
    if (const auto name = cp437Name(place.name))
        return platform::Directory(place.directory).find(*name);
    return place.directory / place.name;
}

// The command line's reasons are the C library's, as other commands give
// them ("No such file or directory"); the screens have their own words.
std::string reasonOf(const platform::Failure& error) {
    return error.errorNumber() != 0 ? std::strerror(error.errorNumber()) : error.reason();
}

std::string deviceMessage(std::string_view what, const platform::Failure& error) {
    return std::string(what) + ": " + reasonOf(error);
}

std::string readFile(const CommandIo& io, std::string_view given) {
    // A pipe or terminal named on the command line is read as well.
    try {
        return platform::readPath(located(placeOf(io.directory, given)));
    } catch (const platform::Failure& error) {
        throw CommandError(deviceMessage(given, error));
    }
}

// The export's BOOK as the load screen takes a name: "SMALL" stands for
// SMALL.FON when no file SMALL exists (in any letter case).
std::string bookFileName(const CommandIo& io, const std::string& given) {
    const Place place = placeOf(io.directory, given);
    std::error_code error;
    if (fs::path(place.name).has_extension() ||
        fs::exists(fs::symlink_status(located(place), error))) {
        return given;
    }
    return given + std::string(kBookExtension);
}

std::string readInput(CommandIo& io, std::string_view given) {
    if (given != kStandardStream) return readFile(io, given);
    return {std::istreambuf_iterator<char>(io.in), std::istreambuf_iterator<char>()};
}

void writeOutput(CommandIo& io, const std::optional<std::string>& output, std::string_view text) {
    if (!output || *output == kStandardStream) {
        io.out << text;
        io.out.flush();
        if (!io.out) throw CommandError("standard output could not be written");
        return;
    }
    const Place place = placeOf(io.directory, *output);
    const auto name = cp437Name(place.name);
    if (!name) {
        throw CommandError(*output +
                           ": the name holds characters that code page 437 has not got; "
                           "write to standard output and redirect it");
    }
    try {
        platform::Directory(place.directory).replace(*name, text);
    } catch (const platform::Failure& error) {
        throw CommandError(deviceMessage(*output, error));
    }
}

// ---- Passwords -------------------------------------------------------------

// A typed password as the program's own password entry would hold it: in
// code page 437 through the same transliteration.
struct TypedPassword {
    std::string cp437;
    bool refused = false;  // a character the entry could not take
    bool transliterated = false;
};

TypedPassword typedPassword(std::string& utf8) {
    const text::WipeOnExit wipeTyped(utf8);
    charset::Transliterator transliterator;
    charset::Cp437Text converted = transliterator.toCp437(utf8);
    TypedPassword typed;
    for (const charset::CharacterChange& change : converted.changes) {
        (change.kind == charset::CharacterChange::Kind::Transliterated ? typed.transliterated
                                                                       : typed.refused) = true;
    }
    typed.cp437 = std::move(converted.text);
    return typed;
}

std::string askOrFail(CommandIo& io, const std::string& prompt, std::string_view file) {
    std::optional<std::string> answer = io.askPassword ? io.askPassword(prompt) : std::nullopt;
    if (!answer) {
        throw CommandError(std::string(file) +
                           ": no password was typed (it is asked at the terminal)");
    }
    return std::move(*answer);
}

void checkPasswordFor(CommandIo& io, std::string_view book, const std::string& passwordLine) {
    if (passwordLine == phonebook::kNoPassword) return;
    std::string answer = askOrFail(io, "Password for " + std::string(book) + ": ", book);
    TypedPassword typed = typedPassword(answer);
    const text::WipeOnExit wipe(typed.cp437);
    if (!phonebook::passwordMatches(passwordLine, typed.cp437)) {
        throw CommandError(std::string(book) + ": ACCESS DENIED");
    }
}

std::string newPasswordLine(CommandIo& io, std::string_view book) {
    std::string first = askOrFail(io, "Password for " + std::string(book) + ": ", book);
    std::string again = askOrFail(io, "The same password again: ", book);
    const text::WipeOnExit wipeAgain(again);
    const bool same = first == again;
    TypedPassword typed = typedPassword(first);
    const text::WipeOnExit wipe(typed.cp437);
    if (!same) throw CommandError("the two passwords differ; nothing was written");
    if (typed.refused) {
        throw CommandError(
            "the password holds a character that the program's password entry cannot take");
    }
    if (typed.cp437.size() > phonebook::kLongestTypedLine) {
        throw CommandError("the password is longer than " +
                           std::to_string(phonebook::kLongestTypedLine) +
                           " characters, more than the program's password entry takes");
    }
    if (typed.transliterated) {
        io.err << kProgram
               << ": note: the password holds letters that the program types as their "
                  "transliteration (Ø as O); it opens the book typed either way\n";
    }
    std::optional<std::string> line = phonebook::makePasswordLine(typed.cp437);
    if (!line) throw CommandError(std::string(book) + ": " + std::strerror(ENOMEM));
    return std::move(*line);
}

// ---- Export ----------------------------------------------------------------

void warnAboutReading(CommandIo& io, std::string_view book, const PhoneBookText& read) {
    if (!read.complete) {
        io.err << kProgram << ": warning: " << book
               << " stops early: its last entry is cut short, or a line holds bytes this "
                  "program never writes; the "
               << read.entries.size() << " entries before that are exported, as the load "
               << "takes them\n";
    }
    if (read.beyondCapacity) {
        io.err << kProgram << ": warning: " << book
               << " holds more than 100 entries; the first 100 are exported, as the load "
                  "reads them\n";
    }
}

std::string exportedText(const ExportRequest& request, std::span<const PhoneEntry> entries) {
    return request.format == ExportFormat::Csv ? writeContactsCsv(entries)
                                               : writeVCards(entries, request.version);
}

// ---- Import ----------------------------------------------------------------

bool looksLikeVCard(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    return text::upperAscii(text.substr(first, 11)) == "BEGIN:VCARD";
}

std::vector<Contact> contactsIn(std::string_view given, std::string_view text) {
    try {
        return looksLikeVCard(text) ? readVCardContacts(text) : readCsvContacts(text);
    } catch (const FormatError& error) {
        throw CommandError(std::string(given) + ": " + error.what());
    }
}

// "NAME.FON" or "NAME" (any letter case of the extension) as NAME.
std::string bookStem(std::string_view fileName) {
    std::string name(fileName);
    if (name.size() > kBookExtension.size() &&
        text::upperAscii(name.substr(name.size() - kBookExtension.size())) == kBookExtension) {
        name.resize(name.size() - kBookExtension.size());
    }
    return name;
}

struct BookTarget {
    fs::path directory;
    std::string stem;  // code page 437
    std::string extension;
};

BookTarget bookTarget(const CommandIo& io, const std::string& output) {
    const Place place = placeOf(io.directory, output);
    const auto name = cp437Name(place.name);
    const std::string stem = name ? bookStem(*name) : std::string();
    if (!name || !phonebook::isPhoneBookName(stem)) {
        throw CommandError(output +
                           ": not a name the load can find: 1 to 8 characters without "
                           "blanks, dots, commas, / or \\, then .FON");
    }
    const std::string extension =
        name->size() > stem.size() ? name->substr(stem.size()) : std::string(kBookExtension);
    return {place.directory, stem, extension};
}

std::size_t filesNeeded(std::size_t contacts) {
    return std::max<std::size_t>(1, (contacts + PhoneBook::kCapacity - 1) / PhoneBook::kCapacity);
}

std::string numberedName(const BookTarget& target, std::size_t number) {
    return target.stem + std::to_string(number) + target.extension;
}

std::vector<std::string> targetNames(const BookTarget& target, std::size_t contacts,
                                     const ImportRequest& request, std::string_view input) {
    if (!request.split) {
        if (contacts > static_cast<std::size_t>(PhoneBook::kCapacity)) {
            const std::size_t files = filesNeeded(contacts);
            throw CommandError(std::string(input) + " holds " + std::to_string(contacts) +
                               " contacts; a phone book holds at most 100. Add --split to write " +
                               text::cp437::toUtf8(numberedName(target, 1)) + " to " +
                               text::cp437::toUtf8(numberedName(target, files)) + ", " +
                               std::to_string(files) + " files of up to 100 entries each");
        }
        return {target.stem + target.extension};
    }
    const std::size_t files = filesNeeded(contacts);
    const std::size_t longest = kLongestBookName - std::to_string(files).size();
    if (target.stem.size() > longest) {
        throw CommandError("with " + std::to_string(files) +
                           " numbered files the name may have "
                           "at most " +
                           std::to_string(longest) + " characters, so that " +
                           text::cp437::toUtf8(numberedName(target, files)) +
                           " is one the load can find");
    }
    std::vector<std::string> names;
    for (std::size_t n = 1; n <= files; ++n) names.push_back(numberedName(target, n));
    return names;
}

std::string existsMessage(const platform::Directory& directory, const std::string& name) {
    return directory.find(name).string() +
           " exists; the import writes new phone books only, so nothing was written";
}

void refuseExisting(const BookTarget& target, const std::vector<std::string>& names) {
    const platform::Directory directory(target.directory);
    for (const std::string& name : names) {
        if (directory.holds(name)) throw CommandError(existsMessage(directory, name));
    }
}

// The password line, then ten lines per entry, as the save writes them.
std::string bookText(std::string_view passwordLine, std::span<const PhoneEntry> entries) {
    PhoneBook book;
    for (const PhoneEntry& entry : entries) {
        book.setEntryCount(book.entryCount() + 1);
        book.entry(book.entryCount()) = entry;
    }
    return phonebook::phoneBookFileText(passwordLine, book);
}

// Each file is written whole or not at all, and created under its name
// without replacing anything, so that a file made there since the check above
// is never overwritten; a protected book is the owner's alone, as the
// program's own save makes it. When one fails, those this run wrote before it
// are removed again, so that a failure leaves none of them.
void writeBooks(const BookTarget& target, const std::vector<std::string>& names,
                std::string_view passwordLine, std::span<const PhoneEntry> entries) {
    const platform::Directory directory(target.directory);
    const platform::NewFileMode mode = passwordLine == phonebook::kNoPassword
                                           ? platform::NewFileMode::Usual
                                           : platform::NewFileMode::OwnerOnly;
    std::vector<fs::path> written;
    const auto removeWritten = [&written] {
        for (const fs::path& path : written) {
            std::error_code ignored;
            fs::remove(path, ignored);
        }
    };
    try {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::size_t first = i * PhoneBook::kCapacity;
            const std::size_t count =
                std::min<std::size_t>(PhoneBook::kCapacity, entries.size() - first);
            if (!directory.createUnderFreeName(
                    std::span(&names[i], 1), bookText(passwordLine, entries.subspan(first, count)),
                    mode)) {
                removeWritten();
                throw CommandError(existsMessage(directory, names[i]));
            }
            written.push_back(directory.find(names[i]));
        }
    } catch (const platform::Failure& error) {
        removeWritten();
        throw CommandError(reasonOf(error));
    }
}

void printReport(CommandIo& io, std::span<const ContactReport> reports) {
    for (const std::string& line : reportLines(reports)) io.err << line << '\n';
}

std::string summary(std::size_t contacts, const std::vector<std::string>& names) {
    std::string files;
    for (const std::string& name : names) {
        files += (files.empty() ? "" : ", ") + text::cp437::toUtf8(name);
    }
    return std::string(kProgram) + ": " + std::to_string(contacts) +
           (contacts == 1 ? " contact" : " contacts") + " written to " + files;
}

int reportFailure(CommandIo& io, const std::string& message) {
    io.err << kProgram << ": " << text::printable(message) << '\n';
    return kFailed;
}

}  // namespace

int runExport(const ExportRequest& request, CommandIo& io) {
    try {
        // The file and its password line may hold an earlier file's plain
        // password: both are wiped however the export ends.
        const std::string bookFile = bookFileName(io, request.book);
        std::string fileText = readFile(io, bookFile);
        const text::WipeOnExit wipeFileText(fileText);
        PhoneBookText book;
        const text::WipeOnExit wipePasswordLine(book.passwordLine);
        try {
            book = readPhoneBookText(fileText);
        } catch (const FormatError& error) {
            throw CommandError(bookFile + ": " + error.what());
        }
        checkPasswordFor(io, bookFile, book.passwordLine);
        warnAboutReading(io, bookFile, book);
        writeOutput(io, request.output, exportedText(request, book.entries));
        return kDone;
    } catch (const CommandError& error) {
        return reportFailure(io, error.what());
    }
}

int runImport(const ImportRequest& request, CommandIo& io) {
    try {
        const BookTarget target = bookTarget(io, request.output);
        const std::vector<Contact> contacts =
            contactsIn(request.input, readInput(io, request.input));
        const std::vector<std::string> names =
            targetNames(target, contacts.size(), request, request.input);
        refuseExisting(target, names);
        std::string passwordLine(phonebook::kNoPassword);
        if (request.password) passwordLine = newPasswordLine(io, request.output);
        const ImportResult imported = importEntries(contacts);
        printReport(io, imported.reports);
        writeBooks(target, names, passwordLine, imported.entries);
        io.err << summary(contacts.size(), names) << '\n';
        return kDone;
    } catch (const CommandError& error) {
        return reportFailure(io, error.what());
    }
}

}  // namespace telidx::contacts
