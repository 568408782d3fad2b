// What the contact tests share: entries written field by field, and the
// entries and the phone book files that the formats must carry unchanged.
#pragma once

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/entry_import.h"
#include "phonebook/phone_book.h"

namespace telidx::contacts::testing {

#ifdef TELIDX_CONTACT_FIXTURES
// A file of tests/contacts/fixtures.
inline std::string fixture(std::string_view name) {
    std::ifstream in(std::string(TELIDX_CONTACT_FIXTURES) + "/" + std::string(name),
                     std::ios::binary);
    if (!in) throw std::runtime_error("no fixture " + std::string(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
#endif

// Fields 1-10 in order, code page 437.
inline phonebook::PhoneEntry entryOf(const std::array<std::string, 10>& fields) {
    phonebook::PhoneEntry entry;
    for (int f = 1; f <= phonebook::PhoneEntry::kFieldCount; ++f) entry.field(f) = fields[f - 1];
    return entry;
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

inline const phonebook::PhoneEntry kKari =
    entryOf({"Acme, Inc.", "Kari", "Nordmann", "Sales; \"chief\"", "Storgata 1\\2", "Oslo", "",
             "0150", "+47 22 00 00 00", "Likes \x9B and \x9C"});

// 255 characters, most of them two or three bytes in UTF-8.
inline std::string longCp437Text() {
    std::string text;
    for (int i = 0; i < 255; ++i) text.push_back(static_cast<char>(i % 2 ? 0xC4 : 0x82));
    return text;
}

// The control bytes a field can hold (all but CR, LF and the end-of-file
// byte 26), which the screens show as code page 437 glyphs.
inline std::string controlBytes() {
    std::string bytes;
    for (int b = 1; b < 0x20; ++b) {
        if (b != '\r' && b != '\n' && b != 26) bytes.push_back(static_cast<char>(b));
    }
    bytes.push_back('\x7F');
    return bytes;
}

// Every byte a field can hold, and the characters the formats treat apart:
// entries that every export must give back unchanged.
inline std::vector<phonebook::PhoneEntry> trickyEntries() {
    std::string everyByte;
    for (int b = 0x21; b < 0x100; ++b) {
        if (b != 0x7F) everyByte.push_back(static_cast<char>(b));
    }
    std::vector<phonebook::PhoneEntry> entries{
        kKari,
        phonebook::PhoneEntry{},
        entryOf({"Acme;Sales", "", "", "", "", "", "", "", "", ""}),
        entryOf({"", "", "Smith, Jr.", "", "", "", "", "", "", ""}),
        entryOf({"", "Mary Ann", "", "", "", "", "", "", "tel:555", "tel:no dial"}),
        entryOf({"a,b;c\\d", "\"q\"", "x\\,y", "\\n", ",", ";", "\\", "\"", "'", "a\tb"}),
        entryOf({"", "", "", "", "", "", "", "", "", longCp437Text()}),
        entryOf({"BEGIN:VCARD", "END:VCARD", "item1.TEL:1", "=0D=0A", "", "", "", "", "", ""}),
        entryOf({"Company", "First Name", "Last Name", "Title", "Address", "City", "State",
                 "Zip Code", "Phone Number", "Comment"}),
        entryOf({"a" + controlBytes() + "z", controlBytes().substr(0, 5), "\x01", "x\x7F",
                 "\x1B[2J", "", "", "", "5\x0C", "\x02\x03"}),
    };
    for (std::size_t at = 0; at < everyByte.size(); at += 60) {
        phonebook::PhoneEntry entry;
        for (int f = 1; f <= phonebook::PhoneEntry::kFieldCount; ++f) {
            entry.field(f) =
                everyByte.substr((at + static_cast<std::size_t>(f) * 7) % everyByte.size(), 20);
        }
        entries.push_back(entry);
    }
    return entries;
}

// A phone book file of the entries, as the save writes it.
inline std::string bookFile(const std::vector<phonebook::PhoneEntry>& entries,
                            std::string_view passwordLine = "NOPASSWORD") {
    std::string text = std::string(passwordLine) + "\r\n";
    for (const phonebook::PhoneEntry& entry : entries) {
        for (int f = 1; f <= phonebook::PhoneEntry::kFieldCount; ++f) {
            text += entry.field(f) + "\r\n";
        }
    }
    return text;
}

}  // namespace telidx::contacts::testing
