// Phone book entries as CSV in UTF-8: a header row naming the ten fields
// (Company,First Name,Last Name,Title,Address,City,State,Zip Code,Phone
// Number,Comment), then one row per entry.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact.h"
#include "phonebook/phone_book.h"

namespace telidx::contacts {

std::string writeContactsCsv(std::span<const phonebook::PhoneEntry> entries);

// The rows of a CSV whose header names the ten fields, in any order and
// letter case; blanks, "_" and "-" in a name do not count ("first_name" and
// "FirstName" are First Name). A column of any other name goes into the
// comment as an extra; a row shorter than the header has empty fields.
// Throws FormatError: no header, a field it does not name, a name twice,
// a row longer than the header.
std::vector<Contact> readCsvContacts(std::string_view text);

}  // namespace telidx::contacts
