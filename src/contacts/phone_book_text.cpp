// Phone book files as text, read by the phone book file format's own rules.
#include "contacts/phone_book_text.h"

#include <optional>

#include "contacts/contact.h"
#include "phonebook/phone_book_file.h"
#include "text/field_reader.h"

namespace telidx::contacts {

PhoneBookText readPhoneBookText(std::string_view fileText) {
    text::FieldReader reader(fileText);
    if (reader.atEnd()) throw FormatError("not a phone book file: it is empty");
    // Taken before the entries, because readPhoneBookEntries goes on with the same reader.
    const std::optional<std::string_view> passwordLine = phonebook::readPasswordLine(reader);
    if (!passwordLine)
        throw FormatError("not a phone book file: its first line is no password line");
    phonebook::PhoneBook book;
    const phonebook::EntriesRead read = phonebook::readPhoneBookEntries(reader, book);
    PhoneBookText result;
    result.passwordLine = std::string(*passwordLine);
    // Positions in the book count from 1. The entries are copied out, as the book ends with this
    // function.
    for (int p = 1; p <= read.count; ++p) result.entries.push_back(book.entry(p));
    result.complete = read.complete;
    // The file held more entries than were read into the book.
    result.beyondCapacity = read.entriesInFile > read.count;
    return result;
}

}  // namespace telidx::contacts
