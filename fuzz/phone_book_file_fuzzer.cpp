// The phone book file as a load reads it: the password line, then ten lines
// per entry into a PhoneBook. A file is refused at its password line only
// when it is empty or that line could not have been typed at a prompt (a
// control byte, more than 255 characters); the entries must be the file's
// lines in groups of ten, control bytes and all (at most 100 entries, the
// count never negative, the entries beyond counted), slots above the count
// left alone, and a book read, written and read again must come back the
// same. Plain password lines are checked
// against typed passwords; digest lines are not verified here, since each
// verification costs a full Argon2id hash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "phonebook/password.h"
#include "phonebook/phone_book.h"
#include "phonebook/phone_book_file.h"
#include "text/field_reader.h"

namespace telidx::fuzz {
namespace {

using phonebook::PhoneBook;
using phonebook::PhoneEntry;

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

// No line typed at a prompt holds a control byte other than tab, nor more
// than 255 characters.
bool couldBeTyped(std::string_view line) {
    return line.size() <= 255 && std::ranges::none_of(line, [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 32 && byte != '\t';
           });
}

// The file as the format describes it: its first line, then the entries
// its other lines make, read line by line.
struct Model {
    std::optional<std::string> passwordLine;
    std::vector<PhoneEntry> entries;
    bool complete = true;
    int entriesInFile = 0;
};

Model modelOf(std::string_view file) {
    text::FieldReader reader(file);
    Model model;
    model.passwordLine = reader.readLine();
    if (model.passwordLine && !couldBeTyped(*model.passwordLine)) model.passwordLine.reset();
    std::vector<std::string> lines;
    while (std::optional<std::string> line = reader.readLine()) lines.push_back(std::move(*line));
    const std::size_t fieldCount = PhoneEntry::kFieldCount;
    model.entriesInFile = static_cast<int>((lines.size() + fieldCount - 1) / fieldCount);
    for (std::size_t first = 0; first < lines.size() && model.entries.size() < PhoneBook::kCapacity;
         first += fieldCount) {
        PhoneEntry entry;
        for (std::size_t f = 0; f < fieldCount && first + f < lines.size(); ++f) {
            entry.field(static_cast<int>(f) + 1) = lines[first + f];
        }
        model.entries.push_back(std::move(entry));
        if (first + fieldCount > lines.size()) model.complete = false;
    }
    return model;
}

void checkPasswordLine(const std::string& line) {
    if (phonebook::isDigestLine(line)) return;
    require(phonebook::passwordMatches(line, line), "a plain password line refuses itself", line);
    const bool open = line == phonebook::kNoPassword;
    require(phonebook::passwordMatches(line, line + "x") == open,
            "a plain password line takes a longer password", line);
    if (!line.empty()) {
        std::string other = line;
        other.back() = static_cast<char>(other.back() ^ 1);
        require(phonebook::passwordMatches(line, other) == open,
                "a plain password line takes a different password", line);
    }
}

void checkEntries(const PhoneBook& book, const phonebook::EntriesRead& read, const Model& model) {
    require(read.count >= 0 && read.count <= PhoneBook::kCapacity, "entry count out of range");
    require(book.entryCount() == read.count, "the book's count differs from the result");
    require(read.count == static_cast<int>(model.entries.size()), "wrong number of entries");
    require(read.complete == model.complete, "completeness differs");
    require(read.entriesInFile == model.entriesInFile, "the entries in the file are miscounted");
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
}

// What was read writes and reads back unchanged, complete, to the file's end.
void checkRoundTrip(const std::string& passwordLine, const PhoneBook& book) {
    const std::string text = phonebook::phoneBookFileText(passwordLine, book);
    require(text.ends_with("\r\n"), "the written file does not end its last line");
    // An exact-size copy, so that a read past the text is a read past the
    // allocation.
    const std::vector<char> exact(text.begin(), text.end());
    text::FieldReader reader(std::string_view(exact.data(), exact.size()));
    // An empty password line is a line of its own, so the copy is never empty.
    const std::optional<std::string_view> copyLine = phonebook::readPasswordLine(reader);
    require(copyLine == passwordLine, "the copy's password line differs", copyLine.value_or(""));
    PhoneBook copy = sentinelBook();
    const phonebook::EntriesRead copyRead = phonebook::readPhoneBookEntries(reader, copy);
    require(copyRead.complete && copyRead.count == book.entryCount(), "the copy reads otherwise");
    require(reader.atEnd(), "the copy holds more than its entries");
    for (int p = 1; p <= book.entryCount(); ++p) {
        require(copy.entry(p) == book.entry(p), "an entry of the copy differs");
    }
}

void run(std::string_view file) {
    const Model model = modelOf(file);
    text::FieldReader reader(file);
    const std::optional<std::string_view> passwordView = phonebook::readPasswordLine(reader);
    const std::optional<std::string> passwordLine =
        passwordView ? std::optional<std::string>(*passwordView) : std::nullopt;
    require(passwordLine == model.passwordLine, "the password line is read otherwise",
            passwordLine.value_or(""));
    if (!passwordLine) return;
    checkPasswordLine(*passwordLine);

    PhoneBook book = sentinelBook();
    const phonebook::EntriesRead read = phonebook::readPhoneBookEntries(reader, book);
    checkEntries(book, read, model);
    checkRoundTrip(*passwordLine, book);
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    telidx::fuzz::run(telidx::fuzz::textOf(data, size));
    return 0;
}
