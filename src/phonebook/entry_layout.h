// The layout of an entry, field by field in the fixed order: where the
// field is held, the name other programs' contact formats and the import's
// report give it, the entry form's prompt and the search menu's choice.
// Every screen, file and format that goes over the fields takes them from
// this one table, so that they cannot fall out of step.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "phonebook/phone_book.h"

namespace telidx::phonebook {

struct FieldLayout {
    std::string PhoneEntry::*member;
    std::string_view name;          // "Company": the CSV header, the vCard and import reports
    std::string_view formPrompt;    // "INPUT COMPANY NAME: ": the entry and change forms
    std::string_view searchChoice;  // "COMPANY NAME": the search menu, after its number
};

inline constexpr std::array<FieldLayout, 10> kEntryLayout{{
    {&PhoneEntry::company, "Company", "INPUT COMPANY NAME: ", "COMPANY NAME"},
    {&PhoneEntry::firstName, "First Name", "INPUT FIRST NAME: ", "FIRST NAME"},
    {&PhoneEntry::lastName, "Last Name", "INPUT LAST NAME: ", "LAST NAME"},
    {&PhoneEntry::title, "Title", "INPUT TITLE: ", "TITLE"},
    {&PhoneEntry::address, "Address", "INPUT ADDRESS: ", "ADDRESS"},
    {&PhoneEntry::city, "City", "INPUT CITY: ", "CITY"},
    {&PhoneEntry::state, "State", "INPUT STATE: ", "STATE"},
    {&PhoneEntry::zipCode, "Zip Code", "INPUT ZIP CODE: ", "ZIP CODE"},
    {&PhoneEntry::phoneNumber, "Phone Number", "INPUT PHONE NUMBER: ", "PHONE NUMBER"},
    {&PhoneEntry::comment, "Comment", "INPUT COMMENT: ", "COMMENT"},
}};
static_assert(kEntryLayout.size() == PhoneEntry::kFieldCount);

// The fields' numbers (1-10), for code that names one field.
namespace field {
enum Number : int {
    kCompany = 1,
    kFirstName,
    kLastName,
    kTitle,
    kAddress,
    kCity,
    kState,
    kZip,
    kPhone,
    kComment
};
static_assert(kComment == PhoneEntry::kFieldCount);
}  // namespace field

// Field i (1-10).
constexpr const FieldLayout& fieldLayout(int i) {
    return kEntryLayout.at(static_cast<std::size_t>(i - 1));
}

}  // namespace telidx::phonebook
