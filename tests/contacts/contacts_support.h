// What the contact tests share: entries written field by field, fixture
// files, and the entries and report that text imports to.
#pragma once

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/entry_import.h"
#include "phonebook/phone_book.h"

namespace telidx::contacts::testing {

// Fields 1-10 in order, code page 437.
inline phonebook::PhoneEntry entryOf(const std::array<std::string, 10>& fields) {
    phonebook::PhoneEntry entry;
    for (int f = 1; f <= phonebook::PhoneEntry::kFieldCount; ++f) entry.field(f) = fields[f - 1];
    return entry;
}

inline std::string fixture(std::string_view name) {
    std::ifstream in(std::string(TELIDX_CONTACT_FIXTURES) + "/" + std::string(name),
                     std::ios::binary);
    if (!in) throw std::runtime_error("no fixture " + std::string(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fields of each entry, for readable failures.
inline std::vector<std::vector<std::string>> fieldsOf(
    const std::vector<phonebook::PhoneEntry>& entries) {
    std::vector<std::vector<std::string>> out;
    for (const phonebook::PhoneEntry& entry : entries) {
        std::vector<std::string> fields;
        for (int f = 1; f <= phonebook::PhoneEntry::kFieldCount; ++f) {
            fields.push_back(entry.field(f));
        }
        out.push_back(std::move(fields));
    }
    return out;
}

}  // namespace telidx::contacts::testing
