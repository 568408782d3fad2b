// The phone book file as a load reads it: the password line, then ten lines
// per entry into a PhoneBook. The entries must be the file's lines in
// groups of ten (at most 100 entries, the count never negative), slots
// above the count left alone, and a book read, written and read again must
// come back the same. Plain password lines are checked against typed
// passwords; digest lines are not verified here, since each verification
// costs a full Argon2id hash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/field_reader.h"
#include "files/password.h"
#include "files/phone_book_file.h"
#include "files/text_file.h"
#include "fuzz_support.h"
#include "phonebook/phone_book.h"

namespace telidx::fuzz {
namespace {

using phonebook::PhoneBook;
using phonebook::PhoneEntry;

constexpr int kChannel = 1;
constexpr std::string_view kBookFile = "BOOK.FON";
constexpr std::string_view kCopyFile = "COPY.FON";

// Short enough to live inside the strings (no allocation), so that copying
// the sentinel book costs little.
PhoneEntry sentinelEntry(int position) {
    PhoneEntry entry;
    for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
        entry.field(f) = "S" + std::to_string(position) + "F" + std::to_string(f);
    }
    return entry;
}

// Every slot holds its sentinel; made once, copied for each read.
const PhoneBook& sentinelBook() {
    static const PhoneBook book = [] {
        PhoneBook filled;
        for (int p = 1; p <= PhoneBook::kCapacity; ++p) filled.entry(p) = sentinelEntry(p);
        filled.setEntryCount(PhoneBook::kCapacity);
        return filled;
    }();
    return book;
}

// The entries the file holds after its password line, read line by line.
struct Model {
    std::vector<PhoneEntry> entries;
    bool complete = true;
};

Model modelOf(std::string_view file) {
    console::FieldReader reader(file);
    reader.readLine();
    Model model;
    while (model.entries.size() < PhoneBook::kCapacity && !reader.atEnd()) {
        PhoneEntry entry;
        int fields = 0;
        while (fields < PhoneEntry::kFieldCount && !reader.atEnd()) {
            std::string line = *reader.readLine();
            if (!files::isWrittenText(line)) break;
            entry.field(++fields) = std::move(line);
        }
        if (fields > 0) model.entries.push_back(std::move(entry));
        if (fields < PhoneEntry::kFieldCount) {
            model.complete = false;
            break;
        }
    }
    return model;
}

void checkPasswordLine(const std::string& line) {
    if (files::isDigestLine(line)) return;
    require(files::passwordMatches(line, line), "a plain password line refuses itself", line);
    require(files::passwordMatches(line, line + "x") == (line == files::kNoPassword),
            "a plain password line takes a longer password", line);
    if (!line.empty()) {
        std::string other = line;
        other.back() = static_cast<char>(other.back() ^ 1);
        require(files::passwordMatches(line, other) == (line == files::kNoPassword),
                "a plain password line takes a different password", line);
    }
}

// Opens the file, reads its password line and its entries into a book whose
// every slot holds a sentinel. False when a load would stop at the password
// line (empty file, foreign bytes).
bool readBook(console::Console& console, std::string_view name, std::string& passwordLine,
              PhoneBook& book, files::EntriesRead& read) {
    console.openForInput(kChannel, name);
    if (console.atEnd(kChannel)) {
        console.closeFile(kChannel);
        return false;
    }
    passwordLine = console.readLine(kChannel);
    if (!files::isWrittenText(passwordLine)) {
        console.closeFile(kChannel);
        return false;
    }
    read = files::readPhoneBookEntries(console, kChannel, book);
    console.closeFile(kChannel);
    return true;
}

void run(const ScratchDirectory& scratch, std::string_view file) {
    scratch.empty();
    scratch.write(kBookFile, file);
    auto [terminal, console] = makeScriptedConsole(scratch.path());

    std::string passwordLine;
    PhoneBook book = sentinelBook();
    files::EntriesRead read;
    if (!readBook(console, kBookFile, passwordLine, book, read)) return;
    checkPasswordLine(passwordLine);

    require(read.count >= 0 && read.count <= PhoneBook::kCapacity, "entry count out of range");
    require(book.entryCount() == read.count, "the book's count differs from the result");
    const Model model = modelOf(file);
    require(read.count == static_cast<int>(model.entries.size()), "wrong number of entries");
    require(read.complete == model.complete, "completeness differs");
    for (int p = 1; p <= read.count; ++p) {
        require(book.entry(p) == model.entries[static_cast<std::size_t>(p - 1)],
                "an entry differs from the file's lines", book.entry(p).company);
    }
    // The slot just above the count may be the cleared entry in progress.
    if (read.count < PhoneBook::kCapacity) {
        const PhoneEntry& next = book.entry(read.count + 1);
        require(next == sentinelBook().entry(read.count + 1) || next == PhoneEntry{},
                "the slot above the count holds something read");
    }
    for (int p = read.count + 2; p <= PhoneBook::kCapacity; ++p) {
        require(book.entry(p) == sentinelBook().entry(p), "a slot above the count was changed");
    }

    // What was read writes and reads back unchanged, and complete.
    files::writePhoneBookFile(console, kCopyFile, passwordLine, book);
    std::string copyLine;
    PhoneBook copy = sentinelBook();
    files::EntriesRead copyRead;
    // An empty password line is a line of its own, so the copy is never empty.
    require(readBook(console, kCopyFile, copyLine, copy, copyRead), "the copy does not load");
    require(copyLine == passwordLine, "the copy's password line differs", copyLine);
    require(copyRead.complete && copyRead.count == read.count, "the copy reads otherwise");
    for (int p = 1; p <= read.count; ++p) {
        require(copy.entry(p) == book.entry(p), "an entry of the copy differs");
    }
    require(terminal->keysLeft() == 0, "reading a file read keys");
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    static const ScratchDirectory scratch;
    run(scratch, textOf(data, size));
    return 0;
}
