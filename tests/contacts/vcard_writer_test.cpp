// Entries as vCards and as CSV, and back to the same entries.
#include "contacts/vcard_writer.h"

#include <gtest/gtest.h>

#include "contacts/contacts_csv.h"
#include "contacts/vcard_reader.h"
#include "contacts_support.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneEntry;
using testing::entryOf;
using testing::fieldsOf;

using testing::kKari;
using testing::longCp437Text;
using testing::trickyEntries;

// The second entry is empty, which pins the fewest lines a card may have: FN and N stay, with
// empty values, while ORG, TITLE, ADR, TEL and NOTE are left out. A comma, semicolon or backslash
// inside a field gets a backslash in front, the quotes do not, and the semicolons that part the
// pieces of N and ADR stay bare.
TEST(VCardWriter, WritesOneCardPerEntryWithTheFieldsEscaped) {
    const std::vector<PhoneEntry> entries{kKari, PhoneEntry{}};
    EXPECT_EQ(writeVCards(entries, VCardVersion::V4_0),
              "BEGIN:VCARD\r\n"
              "VERSION:4.0\r\n"
              "FN:Kari Nordmann\r\n"
              "N:Nordmann;Kari;;;\r\n"
              "ORG:Acme\\, Inc.\r\n"
              "TITLE:Sales\\; \"chief\"\r\n"
              "ADR:;;Storgata 1\\\\2;Oslo;;0150;\r\n"
              "TEL:+47 22 00 00 00\r\n"
              "NOTE:Likes ¢ and £\r\n"
              "END:VCARD\r\n"
              "BEGIN:VCARD\r\n"
              "VERSION:4.0\r\n"
              "FN:\r\n"
              "N:;;;;\r\n"
              "END:VCARD\r\n");
}

TEST(VCardWriter, VersionThreeDiffersOnlyInItsVersionLine) {
    const std::vector<PhoneEntry> entries{kKari};
    std::string four = writeVCards(entries, VCardVersion::V4_0);
    const std::string three = writeVCards(entries, VCardVersion::V3_0);
    // Both version lines are 11 characters long, and one entry makes one card, so replacing the
    // first match is enough. Any other difference between the versions then fails the comparison.
    four.replace(four.find("VERSION:4.0"), 11, "VERSION:3.0");
    EXPECT_EQ(three, four);
}

TEST(VCardWriter, FormattedNameIsTheCompanyWhenThereIsNoName) {
    // The fields go in by position: company first, then first name and last name, with the note as
    // the tenth.
    const std::vector<PhoneEntry> entries{entryOf({"Acme", "", "", "", "", "", "", "", "", ""}),
                                          entryOf({"", "Ann", "", "", "", "", "", "", "", ""})};
    const std::string cards = writeVCards(entries, VCardVersion::V4_0);
    // The search text spans three line ends, so it also proves that the lines follow each other.
    // The company fills FN but must not leak into N, which stays empty.
    EXPECT_NE(cards.find("FN:Acme\r\nN:;;;;\r\nORG:Acme\r\n"), std::string::npos) << cards;
    EXPECT_NE(cards.find("FN:Ann\r\nN:;Ann;;;\r\n"), std::string::npos) << cards;
}

// The test undoes the folding itself and looks for the whole note in the result, so a byte lost or
// doubled at a fold fails too.
TEST(VCardWriter, FoldsAt75BytesNeverInsideACharacter) {
    const std::vector<PhoneEntry> entries{
        entryOf({"", "", "", "", "", "", "", "", "", longCp437Text()})};
    const std::string cards = writeVCards(entries, VCardVersion::V4_0);
    std::string unfolded;
    std::size_t start = 0;
    int folds = 0;
    while (start < cards.size()) {
        const std::size_t end = cards.find("\r\n", start);
        // Without this stop a missing line end would make end + 2 wrap round to 1, and the loop
        // would start over.
        ASSERT_NE(end, std::string::npos);
        const std::string_view line(cards.data() + start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        if (line.starts_with(' ')) {
            ++folds;
            // In UTF-8 the second and later bytes of a character have 10 as their top bits. é is
            // C3 A9, and A9 & C0 gives 80, so a line starting with A9 would have cut it in two.
            const auto first = static_cast<unsigned char>(line[1]);
            EXPECT_NE(first & 0xC0, 0x80) << "a fold inside a character: " << line;
            unfolded += line.substr(1);
        } else {
            unfolded += '\n';
            unfolded += line;
        }
        start = end + 2;
    }
    // The note holds 128 two-byte and 127 three-byte characters, 637 bytes, and with NOTE: 642. At
    // 75 bytes a line that takes at least eight folds.
    EXPECT_GT(folds, 5);
    std::string note = "NOTE:";
    for (int i = 0; i < 255; ++i) note += i % 2 ? "─" : "é";
    EXPECT_NE(unfolded.find("\n" + note + "\nEND:VCARD"), std::string::npos);
}

// A control byte leaves the book as the glyph the screens show for it, so
// that no other program gets a control character (a tab stays a tab).
TEST(ControlBytes, GoOutAsTheirGlyphs) {
    const std::vector<PhoneEntry> entries{
        entryOf({"\x01\x02\x03", "\x1B[2J", "a\tb", "\x7F", "", "", "", "", "\x0C", ""})};
    const std::vector<std::pair<std::string_view, std::string>> texts{
        {"vCard", writeVCards(entries, VCardVersion::V4_0)},
        {"CSV", writeContactsCsv(entries)},
    };
    for (const auto& [format, text] : texts) {
        for (const std::string_view glyphs : {"☺☻♥", "←[2J", "a\tb", "⌂", "♀"}) {
            EXPECT_NE(text.find(glyphs), std::string::npos) << format << ": " << glyphs;
        }
        for (const char c : text) {
            // Where char is signed, the UTF-8 bytes from 0x80 up are negative and would fail the
            // comparison with 0x20 without this cast.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 || c == '\r' || c == '\n' || c == '\t')
                << format << " holds the control byte " << int{byte};
        }
    }
}

TEST(RoundTrip, EntriesComeBackThroughVCardsAndCsvUnchangedAndUnreported) {
    const std::vector<PhoneEntry> entries = trickyEntries();
    const std::vector<std::pair<std::string_view, std::string>> texts{
        {"vCard 4.0", writeVCards(entries, VCardVersion::V4_0)},
        {"vCard 3.0", writeVCards(entries, VCardVersion::V3_0)},
    };
    for (const auto& [format, text] : texts) {
        // Equal entries are not enough: the import also reports what it changed in each contact,
        // and that list must be empty as well.
        const ImportResult back = importEntries(readVCardContacts(text));
        EXPECT_EQ(fieldsOf(back.entries), fieldsOf(entries)) << format;
        for (const ContactReport& report : back.reports) {
            EXPECT_TRUE(report.changes.empty()) << format << " contact " << report.number;
        }
    }
    const ImportResult back = importEntries(readCsvContacts(writeContactsCsv(entries)));
    EXPECT_EQ(fieldsOf(back.entries), fieldsOf(entries)) << "CSV";
    for (const ContactReport& report : back.reports) {
        EXPECT_TRUE(report.changes.empty()) << "CSV contact " << report.number;
    }
}

}  // namespace
}  // namespace telidx::contacts
