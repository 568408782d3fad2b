// The export and import commands: files, password, report.
#include "contacts/contacts_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <variant>
#include <vector>

#include "charset/transliteration.h"
#include "contacts/contacts_csv.h"
#include "contacts/entry_import.h"
#include "contacts/import_text.h"
#include "contacts/vcard_reader.h"
#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "phonebook/text_lines.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/field_reader.h"
#include "text/secret.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

namespace fs = std::filesystem;
using phonebook::PhoneBook;
using phonebook::PhoneEntry;

// Writes a phone book out as CSV or vCard text, and turns such contact files into new phone books.
// runExport finds and reads the book, checks the typed password against its password line, then
// writes the text to a file or standard output. runImport settles the target name and any new
// password first, then passes contacts one at a time through importEntry to BookWriter, which
// gives the books their names only at the end. Failures become CommandError, which both entry
// points report with status 1; a termination signal during an import gives 128 plus its number.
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
    // The trip there and back shows a loss: a name that does not return byte for byte holds
    // something the code page cannot carry. Without the test, a different file could be looked up
    // or created.
    if (text::cp437::toUtf8(name) != utf8Name) return std::nullopt;
    return name;
}

struct Place {
    fs::path directory;
    std::string name;  // UTF-8, as given
};

// Splits a name into the folder to search and the last component. "books/small" gives the folder
// books under directory and the name "small"; an absolute name replaces directory altogether. An
// empty folder becomes "." so that it can still be opened as a directory.
Place placeOf(const fs::path& directory, std::string_view given) {
    const fs::path path = directory / fs::path(std::string(given));
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    return {folder, path.filename().string()};
}

fs::path pathOf(const CommandIo& io, std::string_view given) {
    return io.directory / fs::path(std::string(given));
}

// The command line's reasons are the C library's, as other commands give
// them ("No such file or directory"); the screens have their own words.
std::string reasonOf(const platform::Failure& error) {
    // An error number of 0 means that no system call supplied a reason, so the failure's own words
    // are used instead of the C library's text for 0.
    return error.errorNumber() != 0 ? std::strerror(error.errorNumber()) : error.reason();
}

std::string deviceMessage(std::string_view what, const platform::Failure& error) {
    return std::string(what) + ": " + reasonOf(error);
}

// The export's BOOK: the file of exactly that path; else as the load screen
// finds a book, without regard to letter case, "SMALL" standing for
// SMALL.FON. shown is the name the messages give.
struct BookFile {
    fs::path path;
    std::string shown;
};

BookFile bookFile(const CommandIo& io, const std::string& given) {
    const fs::path exact = pathOf(io, given);
    // The exact path wins over the search, so a file that exists as typed is taken whatever its
    // extension or letter case.
    if (platform::entryExists(exact)) return {exact, given};
    const Place place = placeOf(io.directory, given);
    const bool hasExtension = fs::path(place.name).has_extension();
    const std::string shown = hasExtension ? given : given + std::string(kBookExtension);
    if (const auto name = cp437Name(place.name)) {
        const platform::Directory directory(place.directory);
        // The name as typed is tried before the one with .FON added. When the name already has an
        // extension the second candidate is empty and is skipped, so "small.fon" is never looked
        // up as "small.fon.FON".
        for (const std::string& candidate :
             {*name, hasExtension ? std::string() : *name + std::string(kBookExtension)}) {
            if (candidate.empty()) continue;
            if (const fs::path found = directory.find(candidate); platform::entryExists(found)) {
                // Named as the directory spells it: "small" is SMALL.FON.
                const fs::path folder = fs::path(given).parent_path();
                return {found, (folder / found.filename()).string()};
            }
        }
    }
    // Nothing matched, or the name has no code page 437 spelling. The path is returned all the
    // same, and readBookFile then reports the system's reason under the shown name.
    return {pathOf(io, shown), shown};
}

std::string readBookFile(const BookFile& book) {
    try {
        return platform::readPath(book.path);
    } catch (const platform::Failure& error) {
        throw CommandError(deviceMessage(book.shown, error));
    }
}

void writeStandardOutput(CommandIo& io, std::string_view text) {
    // errno is cleared first because a stream need not set it when it fails; a value left by an
    // earlier call would otherwise be told as the reason. The flush comes before the test since
    // buffered bytes may fail only when they are really written.
    errno = 0;
    io.out.write(text.data(), static_cast<std::streamsize>(text.size()));
    io.out.flush();
    if (!io.out) {
        throw CommandError(std::string("standard output: ") +
                           (errno != 0 ? std::strerror(errno) : "it could not be written"));
    }
}

void writeOutput(CommandIo& io, const std::optional<std::string>& output, const BookFile& book,
                 std::string_view text, platform::NewFileMode mode) {
    if (!output || *output == kStandardStream) {
        writeStandardOutput(io, text);
        return;
    }
    const fs::path path = pathOf(io, *output);
    // The files are compared, not the spelling of their names, and before anything is written: an
    // output that is the book itself would replace the phone book with its own export.
    if (platform::sameFile(path, book.path)) {
        throw CommandError(*output + ": that is the phone book " + book.shown +
                           " itself; nothing was written");
    }
    try {
        platform::writePath(path, text, mode);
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

// Wipes the caller's string as it returns, so whatever needs the typed text must be done before
// the call; newPasswordLine compares its two answers first for this reason.
TypedPassword typedPassword(std::string& utf8) {
    const text::WipeOnExit wipeTyped(utf8);
    charset::Transliterator transliterator;
    charset::Cp437Text converted = transliterator.toCp437(utf8);
    TypedPassword typed;
    // Each change sets one of the two flags: transliterated for that kind, refused for any other.
    // A password with characters of both sorts ends up with both set.
    for (const charset::CharacterChange& change : converted.changes) {
        (change.kind == charset::CharacterChange::Kind::Transliterated ? typed.transliterated
                                                                       : typed.refused) = true;
    }
    typed.cp437 = std::move(converted.text);
    return typed;
}

std::string askOrFail(CommandIo& io, const std::string& prompt, std::string_view file) {
    // A CommandIo without an askPassword function is treated like a question that got no answer,
    // and both end the command.
    std::optional<std::string> answer = io.askPassword ? io.askPassword(prompt) : std::nullopt;
    if (!answer) {
        throw CommandError(std::string(file) +
                           ": no password was typed (it is asked at the terminal)");
    }
    // A copy made in the caller's own object, and the answer wiped: a string
    // moved from would keep a short text in its inner buffer.
    std::string typed(*answer);
    text::wipe(*answer);
    return typed;
}

void checkPasswordFor(CommandIo& io, std::string_view book, std::string_view passwordLine) {
    // A book without a password asks nothing, so it can be exported where no terminal is at hand.
    if (passwordLine == phonebook::kNoPassword) return;
    std::string answer = askOrFail(io, "Password for " + std::string(book) + ": ", book);
    // The answer goes through the same conversion that newPasswordLine uses when a password is
    // set. The same typed text therefore gives the same bytes for passwordMatches, even when
    // letters were transliterated.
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
    // The comparison is made here because typedPassword wipes first. The mismatch is reported only
    // further down, when first is already wiped and the guards for again and typed.cp437 are in
    // place.
    const bool same = first == again;
    TypedPassword typed = typedPassword(first);
    const text::WipeOnExit wipe(typed.cp437);
    if (!same)
        throw CommandError(std::string(book) + ": the two passwords differ; nothing was written");
    if (typed.refused) {
        throw CommandError(std::string(book) +
                           ": the password holds a character that the program's password "
                           "entry cannot take");
    }
    // The length is that of the converted text, not of what was typed: a € that becomes EUR counts
    // as three.
    if (typed.cp437.size() > phonebook::kLongestTypedLine) {
        throw CommandError(std::string(book) + ": the password is longer than " +
                           std::to_string(phonebook::kLongestTypedLine) +
                           " characters, more than the program's password entry takes");
    }
    if (typed.transliterated) {
        io.err << (std::string(kProgram) + ": note: " + std::string(book) +
                   ": the password holds letters that the program types as their "
                   "transliteration (Ø as O); it opens the book typed either way\n");
    }
    // An empty result is told as lack of memory; the checks on characters and length have been
    // made by now, so their messages come first.
    std::optional<std::string> line = phonebook::makePasswordLine(typed.cp437);
    if (!line) throw CommandError(std::string(book) + ": " + std::strerror(ENOMEM));
    return std::move(*line);
}

// ---- Export ----------------------------------------------------------------

// A phone book file read as the load screen reads it: the password line,
// then up to 100 entries.
struct BookRead {
    std::string_view passwordLine;  // a view into the file's text
    std::vector<PhoneEntry> entries;
    bool complete = true;         // false: it stops early, as the load says
    bool beyondCapacity = false;  // lines follow the 100th entry
};

// The returned passwordLine points into fileText, so the caller must keep that text alive and
// unchanged for as long as it uses the result. One FieldReader serves both steps: opening takes
// the password line, and the entries are read from where it stopped.
BookRead readBook(std::string_view shown, std::string_view fileText) {
    text::FieldReader file(fileText);
    const auto opened = phonebook::openPhoneBookFile(file);
    if (const auto* notABook = std::get_if<phonebook::NotAPhoneBook>(&opened)) {
        throw CommandError(std::string(shown) +
                           (*notABook == phonebook::NotAPhoneBook::Empty
                                ? ": not a phone book file: it is empty"
                                : ": not a phone book file: its first line is no password line"));
    }
    PhoneBook book;
    const phonebook::EntriesRead read = phonebook::readPhoneBookEntries(file, book);
    BookRead result{
        std::get<std::string_view>(opened), {}, read.complete, read.entriesInFile > read.count};
    // Entries are numbered from 1, so the loop runs up to and including read.count; a book with no
    // entries gives an empty vector.
    for (int p = 1; p <= read.count; ++p) result.entries.push_back(book.entry(p));
    return result;
}

// These are warnings only, and the export goes on with the entries that were read. They go to
// io.err, so that an export written to standard output holds nothing but contacts.
void warnAboutReading(CommandIo& io, std::string_view book, const BookRead& read) {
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
    // Leading blanks and line ends are skipped, and the next 11 characters, the length of
    // BEGIN:VCARD, are compared in any letter case. Text that is empty or all blank counts as no
    // vCard, so contactReader treats it as CSV.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    return text::upperAscii(text.substr(first, 11)) == "BEGIN:VCARD";
}

// "NAME.FON" or "NAME" (any letter case of the extension) as NAME.
std::string bookStem(std::string_view fileName) {
    std::string name(fileName);
    // The name must be longer than the extension, so a bare ".FON" stays as it is instead of
    // becoming an empty stem.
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
    bool split = false;

    // The name of the numbered book (1, 2, ...), or the one book's.
    std::string nameOf(std::size_t number) const {
        // With stem BOOK and extension .FON, number 2 gives BOOK2.FON when split is set. Without
        // split the number is ignored and every call gives BOOK.FON.
        return split ? stem + std::to_string(number) + extension : stem + extension;
    }
};

BookTarget bookTarget(const CommandIo& io, const ImportRequest& request) {
    const Place place = placeOf(io.directory, request.output);
    const auto name = cp437Name(place.name);
    const std::string stem = name ? bookStem(*name) : std::string();
    if (!name || !phonebook::isPhoneBookName(stem)) {
        throw CommandError(request.output +
                           ": not a name the load can find: 1 to 8 characters without "
                           "blanks, dots, commas, / or \\, then .FON");
    }
    // An extension that was typed is kept in its own letter case: "book.fon" splits into "book"
    // and ".fon", while "book" alone gets ".FON".
    const std::string extension =
        name->size() > stem.size() ? name->substr(stem.size()) : std::string(kBookExtension);
    return {place.directory, stem, extension, request.split};
}

std::string existsMessage(const platform::Directory& directory, const std::string& name) {
    // find supplies the name as the directory spells it, which may differ in letter case from the
    // name that was asked for.
    return directory.find(name).string() +
           " exists; the import writes new phone books only, so nothing was written";
}

// The password line, then ten lines per entry, as the save writes them.
std::string bookText(std::string_view passwordLine, std::span<const PhoneEntry> entries) {
    PhoneBook book;
    for (const PhoneEntry& entry : entries) {
        // The count goes up before the entry is assigned, because entries are numbered from 1 and
        // the new count is the number of the new entry. The caller must pass no more than a book
        // holds; BookWriter::makeRoom sees to that.
        book.setEntryCount(book.entryCount() + 1);
        book.entry(book.entryCount()) = entry;
    }
    return phonebook::phoneBookFileText(passwordLine, book);
}

// The input as the reader of contacts takes it, each wait on it ending when
// a signal comes to end the program.
class InputBytes : public ByteSource {
  public:
    // The guard is kept by reference and must outlive this object; importContacts declares it
    // first for that reason.
    InputBytes(platform::InputStream stream, const platform::TerminationGuard& guard,
               std::string shown)
        : stream_(std::move(stream)), guard_(guard), shown_(std::move(shown)) {}

    std::size_t read(std::span<char> buffer) override {
        try {
            return stream_.read(buffer, &guard_);
        } catch (const platform::Failure& error) {
            throw CommandError(deviceMessage(shown_, error));
        }
    }

  private:
    platform::InputStream stream_;
    const platform::TerminationGuard& guard_;
    std::string shown_;
};

platform::InputStream openInput(const CommandIo& io, const std::string& given) {
    try {
        return given == kStandardStream ? platform::InputStream::onDescriptor(io.in)
                                        : platform::InputStream::openPath(pathOf(io, given));
    } catch (const platform::Failure& error) {
        throw CommandError(deviceMessage(given, error));
    }
}

std::string shownInput(const std::string& given) {
    return given == kStandardStream ? "standard input" : given;
}

// What the import says of the character set it assumed.
void noteDecoding(CommandIo& io, std::string_view shown, const Decoding& decoding) {
    // Only a guessed or assumed character set is worth a note; for any other reason the import
    // stays silent.
    if (decoding.reason != Decoding::Reason::Guessed &&
        decoding.reason != Decoding::Reason::Assumed) {
        return;
    }
    const std::string text =
        std::string(kProgram) + ": " + std::string(shown) + ": read as " + decoding.charset +
        (decoding.reason == Decoding::Reason::Guessed
             ? " (the character set detector's guess"
             : " (it is no UTF-8 and the character set detector could not tell") +
        "; --charset=NAME names another)\n";
    io.err << text;
}

// The books of an import as they fill: the one being filled in memory,
// those already full under hidden names until the end.
class BookWriter {
  public:
    // The target is kept by reference and must outlive the writer. Room for one full book is
    // reserved here, and since clearing a vector keeps its storage, writeBook leaves that room for
    // the next book.
    BookWriter(const BookTarget& target, std::string passwordLine, std::string shownInput)
        : target_(target),
          directory_(target.directory),
          passwordLine_(std::move(passwordLine)),
          input_(std::move(shownInput)) {
        entries_.reserve(PhoneBook::kCapacity);
    }

    // Room for one more entry: a full book is written away first, or a
    // 101st contact refused.
    void makeRoom() {
        // Called when a further contact is already at hand, so exactly 100 contacts do not start a
        // second book: the 100th call finds 99 entries and returns, and only the 101st finds 100
        // and writes or refuses.
        if (entries_.size() < static_cast<std::size_t>(PhoneBook::kCapacity)) return;
        if (!target_.split) {
            // The names in the message come from a copy of the target with split set, so they are
            // the very names that a run with --split would use, such as BOOK1.FON and BOOK2.FON.
            throw CommandError(
                input_ +
                " holds more than 100 contacts; a phone book holds at most 100. "
                "Add --split to write " +
                text::cp437::toUtf8(
                    BookTarget{target_.directory, target_.stem, target_.extension, true}.nameOf(
                        1)) +
                ", " +
                text::cp437::toUtf8(
                    BookTarget{target_.directory, target_.stem, target_.extension, true}.nameOf(
                        2)) +
                ", ... of up to 100 entries each");
        }
        writeBook();
    }

    // Does not check for room itself; makeRoom has to be called before each add.
    void add(PhoneEntry entry) { entries_.push_back(std::move(entry)); }

    // The last book written, then every book given its name. Returns the
    // names.
    std::vector<std::string> finish() {
        // Writes whatever has gathered since the last full book. If there was no contact at all,
        // this still makes one book without entries.
        writeBook();
        std::vector<std::string> wanted;
        for (std::size_t i = 0; i < pending_.size(); ++i) wanted.push_back(target_.nameOf(i + 1));
        // Every name is checked before the first is claimed, so a name that is already taken is
        // normally found while no book has been given its name yet.
        if (const std::optional<std::string> held = firstHeld(wanted)) {
            throw CommandError(existsMessage(directory_, *held));
        }
        std::vector<std::string> names;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            const std::string& name = wanted[i];
            bool claimed = false;
            try {
                // A name can still be taken between the check above and this claim. If the third
                // of three claims fails, the first two books are removed again, so that a failed
                // import does not leave part of its books behind.
                claimed = pending_[i].claimChecked(name);
            } catch (const platform::Failure& error) {
                removeClaimed(names);
                throw CommandError(deviceMessage(text::cp437::toUtf8(name), error));
            }
            if (!claimed) {
                removeClaimed(names);
                throw CommandError(existsMessage(directory_, name));
            }
            // A name is listed only once its claim has succeeded. removeClaimed deletes what is
            // listed, so a file that was there before the import must never get into this list.
            names.push_back(name);
        }
        return names;
    }

  private:
    void writeBook() {
        const std::size_t number = pending_.size() + 1;
        const std::string name = target_.nameOf(number);
        // The number counts towards the 8 characters of a book name. The stem CONTACT has 7, so
        // books 1 to 9 fit, but the tenth needs 7 + 2 = 9; the message then allows 8 - 2 = 6
        // characters for the stem.
        if (target_.split &&
            target_.stem.size() + std::to_string(number).size() > kLongestBookName) {
            const std::size_t longest = kLongestBookName - std::to_string(number).size();
            throw CommandError("with " + std::to_string(number) +
                               " numbered files the name may have at most " +
                               std::to_string(longest) + " characters, so that " +
                               text::cp437::toUtf8(name) + " is one the load can find");
        }
        // A book with a password is created for its owner only, since the entries in its file are
        // to be kept from other users as well.
        const platform::NewFileMode mode = passwordLine_ == phonebook::kNoPassword
                                               ? platform::NewFileMode::Usual
                                               : platform::NewFileMode::OwnerOnly;
        try {
            pending_.emplace_back(directory_, name, bookText(passwordLine_, entries_), mode);
        } catch (const platform::Failure& error) {
            throw CommandError(deviceMessage(text::cp437::toUtf8(name), error));
        }
        entries_.clear();
    }

    std::optional<std::string> firstHeld(const std::vector<std::string>& names) const {
        try {
            return directory_.firstHeld(names);
        } catch (const platform::Failure& error) {
            throw CommandError(deviceMessage(directory_.path().string(), error));
        }
    }

    void removeClaimed(const std::vector<std::string>& names) const {
        for (const std::string& name : names) {
            try {
                platform::removeFile(directory_.find(name));
            } catch (const platform::Failure&) {
                // The failure being told matters more; this file stays.
            }
        }
    }

    const BookTarget& target_;
    platform::Directory directory_;
    std::string passwordLine_;
    std::string input_;
    std::vector<PhoneEntry> entries_;
    std::vector<platform::PendingFile> pending_;
};

// The names are in code page 437, as the file services take them, and are turned into UTF-8 for
// the message. One contact in two books reads "1 contact", any other number, 0 included,
// "contacts".
std::string summary(std::size_t contacts, const std::vector<std::string>& names) {
    std::string files;
    for (const std::string& name : names) {
        files += (files.empty() ? "" : ", ") + text::cp437::toUtf8(name);
    }
    return std::string(kProgram) + ": " + std::to_string(contacts) +
           (contacts == 1 ? " contact" : " contacts") + " written to " + files + "\n";
}

int reportFailure(CommandIo& io, const std::string& message) {
    // The message may carry names from the command line or words taken from the input, so it goes
    // through printable before it reaches the user's terminal.
    io.err << (std::string(kProgram) + ": " + text::printable(message) + "\n");
    return kFailed;
}

std::unique_ptr<ContactReader> contactReader(ImportText& text, const ImportRequest& request) {
    // The choice rests on the start of the text, not on the file's name. A vCard reader is handed
    // the requested character set, while for CSV the set has to be decided before the reader is
    // made.
    if (looksLikeVCard(text.ahead())) {
        return std::make_unique<VCardContacts>(text, request.charset);
    }
    text.decideCharset(request.charset);
    return std::make_unique<CsvContacts>(text);
}

// The import itself; the books wait under hidden names, and a signal that
// ends the program waits for them to go, until the end.
int importContacts(const ImportRequest& request, CommandIo& io) {
    const BookTarget target = bookTarget(io, request);
    // An existing first book is found before the user is asked for a password or any input is
    // read. Only number 1 can be checked here, as the number of books is not known yet; finish
    // checks them all.
    if (const platform::Directory directory(target.directory); directory.holds(target.nameOf(1))) {
        throw CommandError(existsMessage(directory, target.nameOf(1)));
    }
    std::string passwordLine(phonebook::kNoPassword);
    if (request.password) passwordLine = newPasswordLine(io, request.output);
    const std::string shown = shownInput(request.input);

    // Declared before input and books, so it is destroyed after them: input refers to it, and the
    // waiting books are dealt with while it still stands.
    const platform::TerminationGuard guard;
    InputBytes input(openInput(io, request.input), guard, shown);
    BookWriter books(target, passwordLine, shown);
    charset::Transliterator transliterator;
    std::size_t count = 0;
    try {
        ImportText text(input);
        const std::unique_ptr<ContactReader> reader = contactReader(text, request);
        noteDecoding(io, shown, text.decoding());
        while (std::optional<Contact> contact = reader->next()) {
            // Room is made before the contact is converted, so a 101st contact that is refused
            // adds no lines to the report. The count rises only with the conversion and numbers
            // the contacts from 1.
            books.makeRoom();
            ImportedEntry imported =
                importEntry(*contact, static_cast<int>(++count), transliterator);
            if (const std::string report = reportText(imported.report); !report.empty()) {
                io.err << report;
            }
            books.add(std::move(imported.entry));
        }
        // This can be asked only after the last contact, because the text is read bit by bit and
        // such bytes may turn up anywhere in it.
        if (text.readSomeAsWindows1252()) {
            io.err << (std::string(kProgram) + ": " + shown +
                       ": bytes that are no UTF-8 were read as WINDOWS-1252\n");
        }
    } catch (const FormatError& error) {
        // A format error anywhere in the input ends the import before finish is reached, so no
        // book has been given its name, even if earlier contacts were read well.
        throw CommandError(shown + ": " + error.what());
    }
    const std::vector<std::string> names = books.finish();
    io.err << summary(count, names);
    return kDone;
}

}  // namespace

int runExport(const ExportRequest& request, CommandIo& io) {
    try {
        // The file and its password line may hold an earlier file's plain
        // password: the text is wiped however the export ends, and the
        // password line is only a view into it.
        const BookFile book = bookFile(io, request.book);
        std::string fileText = readBookFile(book);
        const text::WipeOnExit wipeFileText(fileText);
        const BookRead read = readBook(book.shown, fileText);
        // The password is checked before the warnings and the output, so a wrong one ends the
        // export without telling the number of entries or writing any of them.
        checkPasswordFor(io, book.shown, read.passwordLine);
        warnAboutReading(io, book.shown, read);
        // The exported text is no longer behind the password, so a file made from a protected book
        // is created for its owner only.
        const platform::NewFileMode mode = read.passwordLine == phonebook::kNoPassword
                                               ? platform::NewFileMode::Usual
                                               : platform::NewFileMode::OwnerOnly;
        writeOutput(io, request.output, book, exportedText(request, read.entries), mode);
        return kDone;
    } catch (const CommandError& error) {
        return reportFailure(io, error.what());
    }
}

int runImport(const ImportRequest& request, CommandIo& io) {
    try {
        return importContacts(request, io);
    } catch (const CommandError& error) {
        return reportFailure(io, error.what());
    } catch (const platform::Terminated& ended) {
        // The signal did not end the program once its files were gone (it
        // is caught or ignored): the import ends as it would have.
        return 128 + ended.signal();
    }
}

}  // namespace telidx::contacts
