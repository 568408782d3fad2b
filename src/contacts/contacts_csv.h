// Phone book entries as CSV in UTF-8: a header row naming the ten fields
// (Company,First Name,Last Name,Title,Address,City,State,Zip Code,Phone
// Number,Comment), then one row per entry. And CSV rows as contacts, with
// the header of any address book that csv_columns.h knows.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact.h"
#include "contacts/csv.h"
#include "contacts/import_text.h"
#include "phonebook/phone_book.h"

namespace telidx::contacts {

std::string writeContactsCsv(std::span<const phonebook::PhoneEntry> entries);

// The rows of a CSV file as contacts. The separator is the one the header
// row uses most. A header names its columns in any order and letter case;
// one that names only some fields fills those. The phone number is the
// first voice number of a mobile, main, business or home phone (a fax or
// pager never); numbers that Google joins in one cell with " ::: " are
// split. Every other column with a value goes into the comment as
// "label: value" after the note: other phone numbers, then e-mail
// addresses, then the rest. Rows with no value make no contact.
class CsvContacts : public ContactReader {
  public:
    // Reads the header row. Throws FormatError: no header, none of its
    // columns known (naming the ones it has), too many columns.
    explicit CsvContacts(ImportText& text);
    ~CsvContacts() override;
    CsvContacts(const CsvContacts&) = delete;
    CsvContacts& operator=(const CsvContacts&) = delete;

    // Throws FormatError for a row with more values than the header has
    // names, and for a quoted value never closed.
    std::optional<Contact> next() override;

  private:
    struct Plan;
    CsvReader reader_;
    std::vector<std::string> header_;
    std::unique_ptr<Plan> plan_;
};

// Every contact of a UTF-8 text, as CsvContacts reads them.
std::vector<Contact> readCsvContacts(std::string_view text);

}  // namespace telidx::contacts
