// Contacts into entries: what has to change on the way, and the report of it.
#include "contacts/entry_import.h"

#include <gtest/gtest.h>

#include "contacts_support.h"

namespace telidx::contacts {
namespace {

// Sets one field and leaves the rest empty, so that a reported change can come from that field
// alone.
Contact contactWith(int field, std::string utf8) {
    Contact contact;
    contact.field(field) = std::move(utf8);
    return contact;
}

struct FieldCase {
    std::string_view what;
    Contact contact;
    int field;
    std::string expected;  // code page 437
    std::vector<std::string> changes;
};

// Takes a string because € is three bytes in UTF-8, which std::string's constructor from a count
// and a char cannot repeat.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(EntryImport, FieldsAreMadeWhatLineInputCouldHaveTypedAndEachChangeIsReported) {
    const std::vector<FieldCase> cases{
        {"unchanged", contactWith(2, "Kari"), 2, "Kari", {}},
        {"transliterated", contactWith(3, "Łukasiewicz"), 3, "Lukasiewicz", {"Last Name: Ł→L"}},
        {"blanks at the ends",
         contactWith(2, "  Kari "),
         2,
         "Kari",
         {"First Name: blanks at the ends removed"}},
        {"a tab is kept", contactWith(4, "a\tb"), 4, "a\tb", {}},
        {"line breaks",
         contactWith(4, "a\r\nb\nc\rd\u2028e"),
         4,
         "a b c d e",
         {"Title: line breaks became blanks"}},
        {"a line break at the end",
         contactWith(10, "note\n"),
         10,
         "note",
         {"Comment: line breaks became blanks", "Comment: blanks at the ends removed"}},
        {"as long as line input takes",
         contactWith(5, std::string(255, 'x')),
         5,
         std::string(255, 'x'),
         {}},
        {"one longer than line input takes",
         contactWith(5, std::string(256, 'x')),
         5,
         std::string(255, 'x'),
         {"Address: shortened from 256 to 255 characters"}},
        {"cut before a blank",
         contactWith(6, std::string(254, 'x') + "  yy"),
         6,
         std::string(254, 'x'),
         {"City: shortened from 258 to 255 characters"}},
        {"longer once transliterated",
         contactWith(7, repeated("€", 100)),
         7,
         repeated("EUR", 85),
         {"State: €→EUR", "State: shortened from 300 to 255 characters"}},
        {"refused and not UTF-8",
         contactWith(1, "王\xC3-王\xFF"),
         1,
         "?"
         "?-?"
         "?",
         {"Company: 王: no code page 437 form (a ? in the place of each); bytes 0xC3 0xFF are "
          "not UTF-8 (a ? in the place of each)"}},
    };
    // Shared by the cases; the exact comparison of changes would show one carried over from an
    // earlier case.
    charset::Transliterator transliterator;
    for (const FieldCase& c : cases) {
        const ImportedEntry imported = importEntry(c.contact, 1, transliterator);
        EXPECT_EQ(imported.entry.field(c.field), c.expected) << c.what;
        EXPECT_EQ(imported.report.changes, c.changes) << c.what;
    }
}

TEST(EntryImport, ExtrasGoIntoTheCommentAsFarAsTheyFitAndTheRestIsNamed) {
    Contact contact;
    // 230 characters leave room for 25 more, and an extra that does not fit is passed over whole
    // while later ones are still tried. EMAIL would need 28 with the "; " before it. TEL takes 19
    // and brings the comment to 249. URL: x is 6 characters and would just fit, but with its "; "
    // it would reach 257.
    contact.field(10) = std::string(230, 'n');
    contact.extras = {{"EMAIL", "someone@example.com"},  // 26 characters: no room
                      {"TEL (work)", "12345"},           // 17 with its separator: fits
                      {"URL", "x"}};                     // 6 more: no room any longer
    charset::Transliterator transliterator;
    const ImportedEntry imported = importEntry(contact, 4, transliterator);
    EXPECT_EQ(imported.entry.comment, std::string(230, 'n') + "; TEL (work): 12345");
    EXPECT_EQ(imported.entry.comment.size(), 249u);
    // An added extra is named by its label, one without room by its whole text, so the report
    // still holds what the entry lost.
    EXPECT_EQ(imported.report.changes,
              (std::vector<std::string>{"Comment: added TEL (work)",
                                        "Comment: no room for \"EMAIL: someone@example.com\"",
                                        "Comment: no room for \"URL: x\""}));
}

TEST(EntryImport, ExtrasAloneMakeTheComment) {
    Contact contact;
    // With no comment of its own, the entry's comment starts at the first extra, without a
    // separator. Extras are transliterated like other text, while the names in leftOut go into the
    // report alone.
    contact.extras = {{"EMAIL (home)", "Øyvind@example.no"}, {"Country", "Norge"}};
    contact.leftOut = {"PHOTO", "X-ABUID"};
    charset::Transliterator transliterator;
    const ImportedEntry imported = importEntry(contact, 1, transliterator);
    EXPECT_EQ(imported.entry.comment, "EMAIL (home): Oyvind@example.no; Country: Norge");
    EXPECT_EQ(imported.report.changes,
              (std::vector<std::string>{"Comment: added EMAIL (home), Country", "Comment: Ø→O",
                                        "left out: PHOTO, X-ABUID"}));
}

TEST(EntryImport, ReportLinesNameTheContactAndSendNoControls) {
    // Contact 1 has no changes and gets no lines; contact 3 has no name, and its heading goes
    // without brackets. ESC [2J clears a terminal's screen, so the escape byte is written out as
    // the four characters \x1B.
    std::vector<ContactReport> reports{
        {1, "Kari Nordmann", {}},
        {2, "Evil\x1B[2J", {"First Name: \x1B: no code page 437 form"}},
        {3, "", {"left out: PHOTO"}},
    };
    EXPECT_EQ(reportLines(reports),
              (std::vector<std::string>{
                  "contact 2 (Evil\\x1B[2J):", "  First Name: \\x1B: no code page 437 form",
                  "contact 3:", "  left out: PHOTO"}));
}

// A heading fits one line of 80 columns; characters that show nothing or
// turn the text's direction are shown as their codes, so that a name can
// hide nothing.
TEST(EntryImport, ReportHeadingsFitALineAndHideNothing) {
    const std::vector<ContactReport> reports{
        {1, std::string(200, 'x'), {"left out: PHOTO"}},
        {2, "Evil\u202EgnpJ.exe\uFEFF\u200B", {"Comment: \u2066x\u2069"}},
    };
    const std::vector<std::string> lines = reportLines(reports);
    ASSERT_EQ(lines.size(), 4u);
    // 11 characters before the name, 64 of the name and 5 after it make the 80.
    EXPECT_EQ(lines[0], "contact 1 (" + std::string(64, 'x') + "...):");
    EXPECT_EQ(lines[0].size(), 80u);
    EXPECT_EQ(lines[2], "contact 2 (Evil\\u202EgnpJ.exe\\uFEFF\\u200B):");
    EXPECT_EQ(lines[3], "  Comment: \\u2066x\\u2069");
    EXPECT_EQ(reportText(reports[1]), lines[2] + "\n" + lines[3] + "\n");
}

TEST(EntryImport, ContactsAreNumberedAndNamedInOrder) {
    // Each contact has a different source for its name: the display name, the first and last name
    // joined by a blank, the company. Numbers count from 1 by position.
    std::vector<Contact> contacts(3);
    contacts[0].displayName = "Formatted";
    contacts[1].field(2) = "Ann";
    contacts[1].field(3) = "Lee";
    contacts[2].field(1) = "Acme";
    const ImportResult result = importEntries(contacts);
    ASSERT_EQ(result.reports.size(), 3u);
    EXPECT_EQ(result.reports[0].name, "Formatted");
    EXPECT_EQ(result.reports[1].name, "Ann Lee");
    EXPECT_EQ(result.reports[2].name, "Acme");
    EXPECT_EQ(result.reports[2].number, 3);
}

}  // namespace
}  // namespace telidx::contacts
