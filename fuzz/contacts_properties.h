// What the contact fuzz targets check of every import: each entry is text
// line input could have typed, the report sends a terminal no controls,
// and the entries go out as vCards and CSV and come back the same.
#pragma once

#include <string>
#include <vector>

#include "charset/transliteration.h"
#include "contacts/contacts_csv.h"
#include "contacts/entry_import.h"
#include "contacts/vcard_reader.h"
#include "contacts/vcard_writer.h"
#include "fuzz_support.h"
#include "phonebook/text_lines.h"

namespace telidx::fuzz {

inline void requireTypableEntries(const contacts::ImportResult& imported) {
    for (const phonebook::PhoneEntry& entry : imported.entries) {
        for (int f = 1; f <= phonebook::PhoneEntry::kFieldCount; ++f) {
            const std::string& field = entry.field(f);
            require(field.size() <= phonebook::kLongestTypedLine,
                    "a field longer than line input takes", field);
            require(field.empty() || (field.front() != ' ' && field.back() != ' '),
                    "a field with blanks at its ends", field);
            for (const char c : field) {
                // Control bytes come only from their glyphs, as the export
                // writes them; never a line end or the end-of-file byte.
                require(charset::isTextByte(static_cast<unsigned char>(c)) ||
                            (c != '\r' && c != '\n' && c != 26 && c != 0),
                        "a field holding a byte no field holds", field);
            }
        }
    }
    for (const std::string& line : contacts::reportLines(imported.reports)) {
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            require(byte >= 0x20 && byte != 0x7F, "a control byte in the report", line);
        }
    }
}

inline void requireUnchanged(const contacts::ImportResult& back,
                             const contacts::ImportResult& imported, std::string_view format) {
    require(back.entries == imported.entries, "entries change on the way back", format);
    for (const contacts::ContactReport& report : back.reports) {
        require(report.changes.empty(), "the way back reports a change", format);
    }
}

// Entries written out and read back in every format.
inline void requireRoundTrips(const contacts::ImportResult& imported) {
    using contacts::importEntries;
    for (const auto version : {contacts::VCardVersion::V4_0, contacts::VCardVersion::V3_0}) {
        const std::string cards = contacts::writeVCards(imported.entries, version);
        if (imported.entries.empty()) {
            require(cards.empty(), "cards for no entries");
            continue;
        }
        requireUnchanged(importEntries(contacts::readVCardContacts(cards)), imported, "vCard");
    }
    requireUnchanged(
        importEntries(contacts::readCsvContacts(contacts::writeContactsCsv(imported.entries))),
        imported, "CSV");
}

}  // namespace telidx::fuzz
