// Writing and reading phone book files.
#include "phonebook/phone_book_file.h"

#include <algorithm>
#include <vector>

#include "phonebook/text_lines.h"
#include "text/ascii.h"

namespace telidx::phonebook {
namespace {

// An entry is one line per field.
constexpr int kLinesPerEntry = PhoneEntry::kFieldCount;

// The slot may still hold the fields of an earlier entry, since clearBook() and setEntryCount()
// change only the count. Without this, a shorter entry would show old text in the fields it lacks.
void clearFieldsFrom(PhoneEntry& entry, int firstField) {
    for (int f = firstField; f <= PhoneEntry::kFieldCount; ++f) {
        entry.field(f).clear();
    }
}

// Reads the ten lines of one entry and gives how many fields it read: fewer
// than ten when the file ended, the fields from there on left empty.
int readEntry(text::FieldReader& file, PhoneEntry& entry) {
    for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
        std::optional<std::string> line = file.readLine();
        if (!line) {
            // With seven lines left, f is 8 here: fields 8 to 10 are emptied and 7 is returned.
            clearFieldsFrom(entry, f);
            return f - 1;
        }
        entry.field(f) = std::move(*line);
    }
    return PhoneEntry::kFieldCount;
}

// The entries left in the file, an entry cut short counted as one.
int countEntriesLeft(text::FieldReader& file) {
    int lines = 0;
    while (file.readLine()) ++lines;
    // Rounds up, so a partial entry counts: 23 lines give (23 + 9) / 10 = 3, 20 lines give 2 and
    // none gives 0.
    return (lines + kLinesPerEntry - 1) / kLinesPerEntry;
}

}  // namespace

std::string phoneBookFileText(std::string_view passwordLine, const PhoneBook& book) {
    // The views point into the password line and the book's own fields, so nothing is copied until
    // joinLines builds the text. The book must not change in between.
    std::vector<std::string_view> lines;
    lines.reserve(1 + static_cast<std::size_t>(book.entryCount()) * kLinesPerEntry);
    lines.push_back(passwordLine);
    for (int p = 1; p <= book.entryCount(); ++p) {
        for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
            lines.push_back(book.entry(p).field(f));
        }
    }
    return joinLines(lines);
}

std::optional<std::string_view> readPasswordLine(text::FieldReader& file) {
    const std::optional<std::string_view> line = file.readLineView();
    // The line is consumed even when it is refused, so a caller cannot read it again as an entry's
    // field.
    if (!line || !isTypedLine(*line)) return std::nullopt;
    return line;
}

std::variant<std::string_view, NotAPhoneBook> openPhoneBookFile(text::FieldReader& file) {
    // Tested before the read, because readPasswordLine answers nullopt both for an empty file and
    // for a foreign first line.
    if (file.atEnd()) return NotAPhoneBook::Empty;
    if (const std::optional<std::string_view> line = readPasswordLine(file)) return *line;
    return NotAPhoneBook::ForeignFirstLine;
}

EntriesRead readPhoneBookEntries(text::FieldReader& file, PhoneBook& book) {
    EntriesRead result;
    // The capacity test comes first and keeps result.count + 1 within 1 to 100, as entry() checks
    // nothing.
    while (result.count < PhoneBook::kCapacity && !file.atEnd()) {
        const int fieldsRead = readEntry(file, book.entry(result.count + 1));
        if (fieldsRead > 0) {
            ++result.count;
        }
        if (fieldsRead < PhoneEntry::kFieldCount) {
            result.complete = false;
            break;
        }
    }
    book.setEntryCount(result.count);
    // After a stop at the end of the file this adds 0. After 100 entries with 25 lines left it
    // gives 100 + 3 = 103.
    result.entriesInFile = result.count + countEntriesLeft(file);
    return result;
}

bool isPhoneBookName(std::string_view typedName) {
    constexpr std::size_t kLongestName = 8;
    // Only a leading quote is refused; one further inside the name passes. Blank and full stop
    // need their own tests because isListedNameCharacter lets both through.
    return !typedName.empty() && typedName.size() <= kLongestName && typedName.front() != '"' &&
           std::ranges::all_of(
               typedName, [](char c) { return isListedNameCharacter(c) && c != ' ' && c != '.'; });
}

std::string listingKey(std::string_view typedName) {
    std::string key(typedName);
    // Shorter names are filled up, longer ones are not cut: "mybook" gets three blanks, which
    // makes a key of twelve characters with "FON".
    if (key.size() < 9) {
        key.resize(9, ' ');
    }
    key += "FON";
    return text::upperAscii(key);
}

}  // namespace telidx::phonebook
