// Phone book files as text.
#include "contacts/phone_book_text.h"

#include "console/field_reader.h"
#include "contacts/contact.h"
#include "files/text_file.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneBook;
using phonebook::PhoneEntry;

// Fields read before the file ended or a foreign line came; the entry's
// later fields stay empty.
int readEntry(console::FieldReader& reader, PhoneEntry& entry) {
    for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
        const std::optional<std::string> line = reader.readLine();
        if (!line || !files::isWrittenText(*line)) return f - 1;
        entry.field(f) = *line;
    }
    return PhoneEntry::kFieldCount;
}

}  // namespace

PhoneBookText readPhoneBookText(std::string_view fileText) {
    console::FieldReader reader(fileText);
    PhoneBookText book;
    const std::optional<std::string> passwordLine = reader.readLine();
    if (!passwordLine) throw FormatError("not a phone book file: it is empty");
    book.passwordLine = *passwordLine;
    while (book.entries.size() < PhoneBook::kCapacity && !reader.atEnd()) {
        PhoneEntry entry;
        const int fieldsRead = readEntry(reader, entry);
        if (fieldsRead > 0) book.entries.push_back(std::move(entry));
        if (fieldsRead < PhoneEntry::kFieldCount) {
            book.complete = false;
            return book;
        }
    }
    book.beyondCapacity = !reader.atEnd();
    return book;
}

}  // namespace telidx::contacts
