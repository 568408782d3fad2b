// The phone book file (NAME.FON): the password line, then ten lines per
// entry in field order, CR LF after every line, nothing after the last.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "phonebook/phone_book.h"

namespace telidx::files {

// Creates or replaces the file with the password line and entries 1 to the
// count, in one atomic replace. Throws console::DeviceError; the old file
// then stays as it was. Usable for an emergency save.
void writePhoneBookFile(console::Console& console, std::string_view fileName,
                        std::string_view passwordLine, const phonebook::PhoneBook& book);

struct EntriesRead {
    int count = 0;         // the book's new entry count
    bool complete = true;  // false: the last entry was cut short or held foreign bytes
};

// Reads entries from the open input channel, whose password line has been
// read, into positions 1, 2, ... (at most 100) and sets the count. Stops at
// the end of the file. A file that ends partway through an entry, or a line
// holding bytes this program never writes, ends the reading there: the
// entry in progress is kept with its remaining fields empty (when at least
// one of its fields was read) and the result is marked incomplete. Slots
// above the new count are not touched.
EntriesRead readPhoneBookEntries(console::Console& console, int channel,
                                 phonebook::PhoneBook& book);

// The search key of a typed name in the full listing: the name blank-filled
// to nine characters, "FON", in capitals ("mybook" -> "MYBOOK   FON").
std::string listingKey(std::string_view typedName);

}  // namespace telidx::files
