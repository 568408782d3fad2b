// The phone book file (NAME.FON): the password line, then ten lines per
// entry in field order, CR LF after every line, nothing after the last.
// Lines are read whole, blanks at both ends removed; commas and quotes are
// ordinary characters. Fields are the bytes stored (code page 437): every
// byte but CR, LF and the end-of-file mark 26 is field text, control bytes
// included. Only the password line tells a phone book from another file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "phonebook/phone_book.h"
#include "text/field_reader.h"

namespace telidx::phonebook {

// The file's text: the password line and entries 1 to the count.
std::string phoneBookFileText(std::string_view passwordLine, const PhoneBook& book);

// Reads the password line, the first line of the file, as a view into the
// file's text: the line may be an earlier file's plain password, and gets
// no copy of its own. nullopt when the file is empty or its first line is
// none that a phone book starts with: "NOPASSWORD", a digest and a password
// typed at a prompt hold no control byte and no more characters than a
// line input takes.
std::optional<std::string_view> readPasswordLine(text::FieldReader& file);

// Why a text is no phone book file.
enum class NotAPhoneBook {
    Empty,             // nothing in it
    ForeignFirstLine,  // its first line is no password line
};

// The first step of every reader of a phone book file (the load screen, the
// export): the password line as readPasswordLine reads it, or why the file
// is none.
std::variant<std::string_view, NotAPhoneBook> openPhoneBookFile(text::FieldReader& file);

struct EntriesRead {
    int count = 0;          // the book's new entry count
    bool complete = true;   // false: the last entry read was cut short
    int entriesInFile = 0;  // above count when the file holds more than 100
};

// Reads entries from the file, whose password line has been read, into
// positions 1, 2, ... (at most 100) and sets the count. Stops at the end of
// the file. A file that ends partway through an entry keeps that entry with
// its remaining fields empty and is marked incomplete. Of a longer file the
// rest is only counted (an entry cut short counts as one). Slots above the
// new count are not touched.
EntriesRead readPhoneBookEntries(text::FieldReader& file, PhoneBook& book);

// True when the load can find a file saved under the typed name: one to
// eight characters that the listing shows in its name columns, none of them
// a blank, a full stop, a comma, a path separator or a control byte.
bool isPhoneBookName(std::string_view typedName);

// The search key of a typed name in the full listing: the name blank-filled
// to nine characters, "FON", in capitals ("mybook" -> "MYBOOK   FON").
std::string listingKey(std::string_view typedName);

}  // namespace telidx::phonebook
