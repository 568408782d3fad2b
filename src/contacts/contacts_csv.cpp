// Entries to CSV and CSV rows to contacts.
#include "contacts/contacts_csv.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "contacts/csv.h"
#include "text/cp437.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneEntry;

constexpr int kFields = PhoneEntry::kFieldCount;

std::string comparable(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == ' ' || c == '_' || c == '-') continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

std::optional<int> fieldNamed(std::string_view header) {
    for (int f = 1; f <= kFields; ++f) {
        if (comparable(header) == comparable(fieldName(f))) return f;
    }
    return std::nullopt;
}

// Which field each column fills; 0 for a column of another name.
std::vector<int> columnFields(const CsvRecord& header) {
    std::vector<int> fields;
    std::vector<bool> named(kFields + 1, false);
    for (const std::string& name : header.values) {
        const int field = fieldNamed(name).value_or(0);
        if (field != 0 && named[field]) {
            throw FormatError("line " + std::to_string(header.line) + ": the header names " +
                              std::string(fieldName(field)) + " twice");
        }
        named[field] = true;
        fields.push_back(field);
    }
    std::string missing;
    for (int f = 1; f <= kFields; ++f) {
        if (named[f]) continue;
        if (!missing.empty()) missing += ", ";
        missing += fieldName(f);
    }
    if (!missing.empty()) {
        throw FormatError("line " + std::to_string(header.line) +
                          ": the header row does not name " + missing);
    }
    return fields;
}

Contact contactOf(const CsvRecord& row, const CsvRecord& header, const std::vector<int>& fields) {
    if (row.values.size() > fields.size()) {
        throw FormatError("line " + std::to_string(row.line) + ": " +
                          std::to_string(row.values.size()) + " values, but the header has " +
                          std::to_string(fields.size()) + " names");
    }
    Contact contact;
    for (std::size_t column = 0; column < row.values.size(); ++column) {
        if (fields[column] != 0) {
            contact.field(fields[column]) = row.values[column];
        } else if (!row.values[column].empty()) {
            contact.extras.push_back({header.values[column], row.values[column]});
        }
    }
    return contact;
}

}  // namespace

std::string writeContactsCsv(std::span<const PhoneEntry> entries) {
    std::vector<std::string> values;
    for (int f = 1; f <= kFields; ++f) values.emplace_back(fieldName(f));
    std::string out = csvRecord(values);
    for (const PhoneEntry& entry : entries) {
        for (int f = 1; f <= kFields; ++f) values[f - 1] = text::cp437::toUtf8(entry.field(f));
        out += csvRecord(values);
    }
    return out;
}

std::vector<Contact> readCsvContacts(std::string_view text) {
    const std::vector<CsvRecord> records = parseCsv(text);
    if (records.empty()) throw FormatError("no header row (the file is empty)");
    const std::vector<int> fields = columnFields(records.front());
    std::vector<Contact> contacts;
    for (std::size_t r = 1; r < records.size(); ++r) {
        contacts.push_back(contactOf(records[r], records.front(), fields));
    }
    return contacts;
}

}  // namespace telidx::contacts
