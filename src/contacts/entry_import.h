// A contact made into a phone book entry: every field moved to code page 437
// with the line input's transliteration, line breaks made blanks, blanks at
// the ends dropped (a phone book file keeps none) and cut to the line-input
// limit; the extras added to the comment as far as they fit. Each change is
// named in the contact's report, so nothing is dropped without a word.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "charset/transliteration.h"
#include "contacts/contact.h"
#include "phonebook/phone_book.h"

namespace telidx::contacts {

// What happened to one contact on its way into the book.
struct ContactReport {
    int number = 0;    // 1 for the first card or row
    std::string name;  // UTF-8, as the contact names itself
    // One line per change, UTF-8: "First Name: Ł→L", "Comment: shortened
    // from 301 to 255 characters", "left out: PHOTO".
    std::vector<std::string> changes;
};

struct ImportedEntry {
    phonebook::PhoneEntry entry;
    ContactReport report;
};

ImportedEntry importEntry(const Contact& contact, int number,
                          charset::Transliterator& transliterator);

struct ImportResult {
    std::vector<phonebook::PhoneEntry> entries;
    // One per contact, in order; a report with no changes means the contact
    // came in as it was.
    std::vector<ContactReport> reports;
};

ImportResult importEntries(std::span<const Contact> contacts);

// The report of one contact as the lines the user reads, each ending in a
// line end: "contact 3 (Kari Nordmann):" (cut to fit one line of 80
// columns), then one line per change; empty when nothing changed. Control
// characters and bytes that are not UTF-8 are shown as \xNN, characters
// that show nothing or turn the text's direction as \uNNNN, so that a card
// can neither send the terminal commands nor hide what the report says.
std::string reportText(const ContactReport& report);

// The reports as lines, without their line ends.
std::vector<std::string> reportLines(std::span<const ContactReport> reports);

}  // namespace telidx::contacts
