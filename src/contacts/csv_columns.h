// The columns of the CSV files that address books export, as one table of
// data: which column fills which field of an entry, which holds a phone
// number of which kind, an e-mail address, a part of which address, a note,
// and which say nothing. The layouts: Google Contacts (the current "Google
// CSV" and the older one with "Given Name" and "Phone 1 - Type"), Outlook
// for Windows in English and German, Outlook.com, Thunderbird, and this
// program's own field names. Any other column goes into the comment as
// "label: value".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace telidx::contacts {

enum class ColumnRole {
    Company,
    FirstName,
    MiddleName,  // joins the first name
    LastName,
    DisplayName,  // the last name when a row has neither first nor last name
    Title,
    Note,  // the comment as it stands
    // A part of an address; the group tells one address from another.
    Street,
    Street2,
    Street3,
    PoBox,
    City,
    State,
    ZipCode,
    Country,
    FormattedAddress,  // taken as the street when the address has no parts
    Phone,             // a number of the kind the group names
    PhoneLabel,        // the kind of the numbered phone column beside it
    Email,
    EmailLabel,
    Groups,  // labels of the address book; its own ("* myContacts") are dropped
    Silent,  // says nothing of the person (E-mail Type: SMTP)
    Other,   // into the comment
};

// The kinds of phone number, in the order in which one is chosen as the
// number to dial; a fax or a pager never is.
enum class PhoneKind { Own, Mobile, Main, Business, Home, Other, Fax, Pager };

struct ColumnName {
    std::string_view name;  // as an exporter writes it; "#" stands for a number
    ColumnRole role;
    // The address a part belongs to ("home", "work"; numbered columns add
    // their number), or for a phone its kind.
    std::string_view group = {};
    // Of two columns for one field, the lower rank fills it and the other
    // goes into the comment.
    int rank = 0;
    // What an exporter writes for nothing ("0/0/00" for no birthday).
    std::string_view noValue = {};
};

// The column a header's name is: compared in ASCII letters and digits
// alone, without regard to case ("E-mail Address" is "email address");
// nullopt for a name the table does not hold. number is the number in a
// numbered name ("Phone 2 - Value": 2), 0 for none.
struct KnownColumn {
    const ColumnName* column = nullptr;
    int number = 0;
};
std::optional<KnownColumn> knownColumn(std::string_view headerName);

// Every column of the table, for the manual's list.
std::span<const ColumnName> knownColumns();

// The kind a phone label names ("Work Fax" is a fax, "* Mobile" a mobile).
PhoneKind phoneKindOf(std::string_view label);
// The kind a table's group names.
PhoneKind phoneKindNamed(std::string_view group);

}  // namespace telidx::contacts
