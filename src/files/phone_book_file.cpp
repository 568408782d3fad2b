// Writing and reading phone book files.
#include "files/phone_book_file.h"

#include <vector>

#include "console/cp437.h"
#include "files/text_file.h"

namespace telidx::files {
namespace {

using phonebook::PhoneBook;
using phonebook::PhoneEntry;

void clearFieldsFrom(PhoneEntry& entry, int firstField) {
    for (int f = firstField; f <= PhoneEntry::kFieldCount; ++f) {
        entry.field(f).clear();
    }
}

// Reads the ten lines of one entry and gives how many fields it read: fewer
// than ten when the file ended or a foreign line came first, the fields from
// there on left empty.
int readEntry(console::Console& console, int channel, PhoneEntry& entry) {
    for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
        if (console.atEnd(channel)) {
            clearFieldsFrom(entry, f);
            return f - 1;
        }
        std::string line = console.readLine(channel);
        if (!isWrittenText(line)) {
            clearFieldsFrom(entry, f);
            return f - 1;
        }
        entry.field(f) = std::move(line);
    }
    return PhoneEntry::kFieldCount;
}

}  // namespace

void writePhoneBookFile(console::Console& console, std::string_view fileName,
                        std::string_view passwordLine, const PhoneBook& book) {
    std::vector<std::string_view> lines;
    lines.reserve(1 + static_cast<std::size_t>(book.entryCount()) * PhoneEntry::kFieldCount);
    lines.push_back(passwordLine);
    for (int p = 1; p <= book.entryCount(); ++p) {
        for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
            lines.push_back(book.entry(p).field(f));
        }
    }
    writeTextFile(console, fileName, lines);
}

EntriesRead readPhoneBookEntries(console::Console& console, int channel, PhoneBook& book) {
    EntriesRead result;
    while (result.count < PhoneBook::kCapacity && !console.atEnd(channel)) {
        const int fieldsRead = readEntry(console, channel, book.entry(result.count + 1));
        if (fieldsRead > 0) {
            ++result.count;
        }
        if (fieldsRead < PhoneEntry::kFieldCount) {
            result.complete = false;
            break;
        }
    }
    book.setEntryCount(result.count);
    return result;
}

std::string listingKey(std::string_view typedName) {
    std::string key(typedName);
    if (key.size() < 9) {
        key.resize(9, ' ');
    }
    key += "FON";
    return console::cp437::upperAscii(key);
}

}  // namespace telidx::files
