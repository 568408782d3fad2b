// A contact as a card or a CSV row gives it, in UTF-8, before it becomes a
// phone book entry; the names of the ten fields as the CSV header and the
// import report show them; the error a reader raises for text it cannot
// take; what reads one contact after another.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "phonebook/phone_book.h"

namespace telidx::contacts {

// "Company", "First Name", ... "Comment" for fields 1-10.
std::string_view fieldName(int field);

// What an extra is, in the order the comment takes them after the note:
// other phone numbers first, then e-mail addresses, then the rest.
enum class ExtraKind { Phone, Email, Other };

// Something the card or row holds beyond the ten fields, kept in the
// comment: label "TEL (work)", text "+47 22 00 00 00".
struct Extra {
    std::string label;
    std::string text;
    ExtraKind kind = ExtraKind::Other;
    friend bool operator==(const Extra&, const Extra&) = default;
};

struct Contact {
    // Fields 1-10 in the entry's order, at index field - 1. The comment
    // field holds the card's note; extras are added to it on import.
    std::array<std::string, phonebook::PhoneEntry::kFieldCount> fields;
    std::vector<Extra> extras;
    // Names of what had no place ("PHOTO", "X-ABUID"), for the report.
    std::vector<std::string> leftOut;
    // Remarks on reading it ("CHARSET=X-MAC-ROMAN is not known; read as UTF-8").
    std::vector<std::string> remarks;
    // How the contact names itself in the report: the card's formatted name;
    // when empty, the first and last name or the company.
    std::string displayName;
    // Where the last name came from when the contact had none of its own
    // ("the card's formatted name (it has no N)"); empty otherwise.
    std::string lastNameNote;

    std::string& field(int i) { return fields.at(static_cast<std::size_t>(i - 1)); }
    const std::string& field(int i) const { return fields.at(static_cast<std::size_t>(i - 1)); }
};

// Text that is not the format it should be, with the line where it shows.
class FormatError : public std::runtime_error {
  public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

// The contacts of a file, one at a time, so that only the one being read
// is in memory.
class ContactReader {
  public:
    virtual ~ContactReader() = default;
    // The next contact, nullopt after the last. Throws FormatError.
    virtual std::optional<Contact> next() = 0;
};

}  // namespace telidx::contacts
