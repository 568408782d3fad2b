// A phone book file's text as the load reads it: the password line, then
// ten lines per entry, for the command line's conversions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "phonebook/phone_book.h"

namespace telidx::contacts {

struct PhoneBookText {
    std::string passwordLine;
    std::vector<phonebook::PhoneEntry> entries;  // at most 100
    // false: the last entry was cut short or a line held bytes this
    // program never writes; reading stopped there, as the load does.
    bool complete = true;
    // Lines follow the 100th entry; the load does not read them either.
    bool beyondCapacity = false;
};

// Lines lose the blanks at their ends. Throws FormatError for a text with
// no password line (an empty file, or one that is no phone book).
PhoneBookText readPhoneBookText(std::string_view fileText);

}  // namespace telidx::contacts
