// The phone book file (NAME.FON): the password line, then ten lines per
// entry in field order, CR LF after every line, nothing after the last.
// Lines are read whole, blanks at both ends removed; commas and quotes are
// ordinary characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "phonebook/phone_book.h"
#include "text/field_reader.h"

namespace telidx::phonebook {

// The file's text: the password line and entries 1 to the count.
std::string phoneBookFileText(std::string_view passwordLine, const PhoneBook& book);

// Reads the password line, the first line of the file. nullopt when the
// file is empty or the line holds bytes this program never writes (no phone
// book file).
std::optional<std::string> readPasswordLine(text::FieldReader& file);

struct EntriesRead {
    int count = 0;         // the book's new entry count
    bool complete = true;  // false: the last entry was cut short or held foreign bytes
};

// Reads entries from the file, whose password line has been read, into
// positions 1, 2, ... (at most 100) and sets the count. Stops at the end of
// the file. A file that ends partway through an entry, or a line holding
// bytes this program never writes, ends the reading there: the entry in
// progress is kept with its remaining fields empty (when at least one of its
// fields was read) and the result is marked incomplete. Slots above the new
// count are not touched.
EntriesRead readPhoneBookEntries(text::FieldReader& file, PhoneBook& book);

// True when the load can find a file saved under the typed name: one to
// eight characters that the listing shows in its name columns, none of them
// a blank, a full stop, a comma, a path separator or a control byte.
bool isPhoneBookName(std::string_view typedName);

// The search key of a typed name in the full listing: the name blank-filled
// to nine characters, "FON", in capitals ("mybook" -> "MYBOOK   FON").
std::string listingKey(std::string_view typedName);

}  // namespace telidx::phonebook
