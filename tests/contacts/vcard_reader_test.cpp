// vCards as phones and mail programs write them, into entries and reports.
#include "contacts/vcard_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "contacts/entry_import.h"
#include "contacts_support.h"
#include "text/cp437.h"

namespace telidx::contacts {
namespace {

using testing::entryOf;
using testing::fieldsOf;

using testing::fixture;

// Expected fields are written in UTF-8 for reading; all of it is in 437.
std::string cp(std::string_view utf8) {
    // ASCII is the same in both encodings, so the tables wrap just the strings with letters such
    // as é or ü. Letters that 437 lacks stand there already transliterated, as Lukasiewicz for
    // Łukasiewicz.
    return text::cp437::fromUtf8(utf8);
}

// Runs both stages, cards into contacts and contacts into entries, so a case here checks the
// reader together with the changes made on the way to an entry, such as line breaks becoming
// blanks or é becoming byte 0x82.
ImportResult imported(std::string_view vcards) {
    return importEntries(readVCardContacts(vcards));
}

// Entry i and changes i belong to the card at that position in the file. An empty list of changes
// is a claim too: the card came through with nothing to report.
struct FixtureCase {
    std::string_view file;
    std::vector<phonebook::PhoneEntry> entries;
    std::vector<std::vector<std::string>> changes;  // per contact
};

TEST(VCardFixtures, CardsOfPhonesAndMailProgramsBecomeEntriesWithTheirReports) {
    const std::vector<FixtureCase> cases{
        {"apple_3_0.vcf",
         {entryOf({"Kobenhavns Universitet, Fysik", "Hans Christian", "Orsted", "Professor",
                   cp("Norre Allé 7"), "Kobenhavn", "", "2200", "+45 35 32 00 00",
                   cp("Discovered electromagnetism, 1820. Prefers letters; never calls.; "
                      "TEL (work): +45 35 32 11 11; EMAIL (work): hco@example.dk; Country: "
                      "Danmark; ADR (home): Studiestræde 6, Kobenhavn K, 1455, Danmark; BDAY: "
                      "1777-08-14")})},
         {{"Company: ø→o", "Last Name: Ø→O", "Address: ø→o", "City: ø→o",
           "Comment: added TEL (work), EMAIL (work), Country, ADR (home), BDAY",
           "Comment: line breaks became blanks", "Comment: ø→o",
           "left out: X-ABADR, PHOTO, X-ABUID"}}},
        {"android_2_1.vcf",
         {entryOf({"Uniwersytet Warszawski", "Jan", "Lukasiewicz", "Professor", "ul. Piekna 12",
                   "Gdansk", "pomorskie", "80-001", "+48 600 100 200",
                   "Logician, inventor of the Polish notation. Met at the conference in Gdansk.; "
                   "TEL (home): +48 22 100 20 30; TEL (work): +48 22 300 40 50; EMAIL (home): "
                   "jan@example.pl; Country: Polska"}),
          entryOf({"", "", "", "", "", "", "", "", "+48 500 000 000", ""})},
         {{"Last Name: Ł→L", "Address: ę→e", "City: ń→n",
           "Comment: added TEL (home), TEL (work), EMAIL (home), Country",
           "Comment: line breaks became blanks", "Comment: ń→n"},
          {}}},
        {"outlook_2_1.vcf",
         {entryOf({cp("Müller & Söhne GmbH"), cp("Jürgen"), cp("Müller"), cp("Geschäftsführer"),
                   cp("Hauptstraße 5 Hinterhaus"), cp("München"), "Bayern", "80331",
                   "+49 89 1234-0",
                   cp(",,Grüße aus München\" EUR 100; TEL (work, fax): +49 89 1234-99; EMAIL: "
                      "juergen@example.de; Country: Deutschland")})},
         {{"Address: line breaks became blanks", "Comment: added TEL (work, fax), EMAIL, Country",
           "Comment: „→,,; “→\"; €→EUR", "left out: LABEL"}}},
        {"google_3_0.vcf",
         {entryOf({"Analytical Engine Society", "Ada", "Lovelace", "", "12 St James's Square",
                   "London", "", "SW1Y 4JH", "+44 20 7946 0000",
                   "EMAIL (home): ada@example.org; Country: United Kingdom"}),
          entryOf({"Acme Corporation", "", "", "", "", "", "", "", "+1 555 0100",
                   "URL: https://acme.example.com"})},
         {{"Comment: added EMAIL (home), Country", "left out: CATEGORIES"},
          {"Comment: added URL"}}},
        {"mail_4_0.vcf",
         {entryOf({"????Example", "Yuki", "Nakamura", "", "1-1 Chiyoda", "Chiyoda-ku", "Tokyo",
                   "100-0001", "+81-90-1234-5678",
                   "Meets at the Tokyo office (?"
                   "?) on Mondays; TEL (work): +81 3 1234 5678; EMAIL: "
                   "yuki@example.jp; Country: Japan"})},
         {{"Company: 株式会社: no code page 437 form (a ? in the place of each)",
           "Comment: added TEL (work), EMAIL, Country",
           "Comment: 東京: no code page 437 form (a ? in the place of each)"}}},
    };
    for (const FixtureCase& c : cases) {
        const ImportResult result = imported(fixture(c.file));
        EXPECT_EQ(fieldsOf(result.entries), fieldsOf(c.entries)) << c.file;
        // Ends the test when the counts differ; the loop below indexes the reports by the expected
        // count and would otherwise run past their end.
        ASSERT_EQ(result.reports.size(), c.changes.size()) << c.file;
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            EXPECT_EQ(result.reports[i].changes, c.changes[i]) << c.file << " contact " << i + 1;
            EXPECT_EQ(result.reports[i].number, static_cast<int>(i) + 1);
        }
    }
}

TEST(VCardFixtures, ReportNamesEachContactAsItNamesItself) {
    // The name in a report stays in UTF-8 and need not fit code page 437: this card's entry holds
    // Yuki and Nakamura, while the report says 中村 ゆき.
    const ImportResult result = imported(fixture("mail_4_0.vcf"));
    ASSERT_EQ(result.reports.size(), 1u);
    EXPECT_EQ(result.reports[0].name, "中村 ゆき");
    const std::vector<std::string> lines = reportLines(result.reports);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "contact 1 (中村 ゆき):");
    EXPECT_EQ(lines.at(1), "  Company: 株式会社: no code page 437 form (a ? in the place of each)");
}

// Cards written for one property's sake; each checks the field it is about.
struct SyntaxCase {
    std::string_view what;
    std::string_view card;
    // Counts from 1 in the phone book's order: 1 company, 2 first name, 3 last name, 4 title, 5
    // address, 6 city, 9 phone number, 10 comment.
    int field;
    std::string_view expected;  // code page 437
};

// Folding depends on the card's version. In 3.0 and 4.0 the line break and the one blank or tab
// after it vanish, so "fol" and "ded" join to "folded"; in 2.1 the blank is kept, so "two" and
// "words" stay apart. Quoted-printable has its own joint: an = at the end of a line continues it.
// There =3D is an equals sign, =C3=A9 is é and so byte 0x82, and =4 stays as written because two
// hex digits do not follow.
TEST(VCardSyntax, EachFormReadsAsThePropertyMeant) {
    const std::vector<SyntaxCase> cases{
        {"LF line ends", "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\nEND:VCARD\n", 3, "Lee"},
        {"CR line ends", "BEGIN:VCARD\rVERSION:3.0\rTITLE:Chief\rEND:VCARD\r", 4, "Chief"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "BEGIN:VCARD\r\nORG:Acme\r\nEND:VCARD\r\n",
         1, "Acme"},
        {"lower-case names", "begin:vcard\r\nversion:4.0\r\ntel:5\r\nend:vcard\r\n", 9, "5"},
        {"3.0 fold drops its blank",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:long line fol\r\n ded here\r\nEND:VCARD\r\n", 10,
         "long line folded here"},
        {"tab folds too", "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:ab\r\n\tcd\r\nEND:VCARD\r\n", 10,
         "abcd"},
        {"2.1 fold keeps its blank",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:two\r\n words\r\nEND:VCARD\r\n", 10, "two words"},
        {"escapes in text", "BEGIN:VCARD\r\nNOTE:a\\,b\\;c\\\\d\\ne\\:f\\x\r\nEND:VCARD\r\n", 10,
         "a,b;c\\d e:f\\x"},
        {"escaped comma in a name", "BEGIN:VCARD\r\nN:Smith\\, Jr.;John;;;\r\nEND:VCARD\r\n", 3,
         "Smith, Jr."},
        {"list of given and additional names",
         "BEGIN:VCARD\r\nN:Public;John,Paul;Quinlan;Mr.;Esq.\r\nEND:VCARD\r\n", 2,
         "John Paul Quinlan"},
        {"name prefix and suffix in the comment",
         "BEGIN:VCARD\r\nN:Public;John;;Mr.;Esq.\r\nEND:VCARD\r\n", 10,
         "Name prefix: Mr.; Name suffix: Esq."},
        {"unescaped comma in a street",
         "BEGIN:VCARD\r\nADR:;;Storgata 1, 2nd floor;Oslo;;;\r\nEND:VCARD\r\n", 5,
         "Storgata 1, 2nd floor"},
        {"street, then extended address and post office box",
         "BEGIN:VCARD\r\nADR:PO Box 7;Suite 3;Main St 1;;;;\r\nEND:VCARD\r\n", 5,
         "Main St 1, Suite 3, PO Box 7"},
        {"ORG units", "BEGIN:VCARD\r\nORG:Acme\\, Inc.;Sales;Nordic\r\nEND:VCARD\r\n", 1,
         "Acme, Inc., Sales, Nordic"},
        {"PREF=1 wins over the first",
         "BEGIN:VCARD\r\nTEL;PREF=2:111\r\nTEL;PREF=1:222\r\nEND:VCARD\r\n", 9, "222"},
        {"TYPE=pref wins over the first",
         "BEGIN:VCARD\r\nTEL;TYPE=home:111\r\nTEL;TYPE=cell,pref:222\r\nEND:VCARD\r\n", 9, "222"},
        {"2.1 bare PREF wins",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;HOME:111\r\nTEL;CELL;PREF:222\r\nEND:VCARD\r\n", 9,
         "222"},
        {"the first when none is preferred", "BEGIN:VCARD\r\nTEL:111\r\nTEL:222\r\nEND:VCARD\r\n",
         9, "111"},
        {"an empty TEL is not chosen", "BEGIN:VCARD\r\nTEL;PREF=1:\r\nTEL:222\r\nEND:VCARD\r\n", 9,
         "222"},
        {"tel: URI", "BEGIN:VCARD\r\nTEL;VALUE=uri:tel:+1-555-0100\r\nEND:VCARD\r\n", 9,
         "+1-555-0100"},
        {"tel: in a text value is text", "BEGIN:VCARD\r\nTEL:tel:5\r\nEND:VCARD\r\n", 9, "tel:5"},
        {"the preferred ADR",
         "BEGIN:VCARD\r\nADR;TYPE=home:;;Home 1;A;;;\r\nADR;PREF=1:;;Work 2;B;;;\r\nEND:VCARD\r\n",
         6, "B"},
        {"other TEL labelled by its types",
         "BEGIN:VCARD\r\nTEL;TYPE=cell:1\r\nTEL;TYPE=\"work,cell\";TYPE=voice:2\r\nEND:VCARD\r\n",
         10, "TEL (work, cell): 2"},
        {"other TEL labelled by its group's label",
         "BEGIN:VCARD\r\nTEL:1\r\nitem7.TEL:2\r\nitem7.X-ABLabel:Office\r\nEND:VCARD\r\n", 10,
         "TEL (Office): 2"},
        {"quoted parameter with a colon and caret escapes",
         "BEGIN:VCARD\r\nTEL:1\r\nitem1.TEL;X-NOTE=\"a:b\";TYPE=^'x^':2\r\nEND:VCARD\r\n", 10,
         "TEL (\"x\"): 2"},
        {"quoted-printable with a soft break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:caf=C3=A9 =\r\nau lait "
         "=3D 2=E2=82=AC\r\nEND:VCARD\r\n",
         10, "caf\x82 au lait = 2EUR"},
        {"2.1 bare QUOTED-PRINTABLE",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nTITLE;QUOTED-PRINTABLE:A=3DB =4\r\nEND:VCARD\r\n", 4,
         "A=B =4"},
        {"CHARSET=ISO-8859-1", "BEGIN:VCARD\r\nORG;CHARSET=ISO-8859-1:Caf\xE9\r\nEND:VCARD\r\n", 1,
         "Caf\x82"},
        {"a card inside a card is not read",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nAGENT:\r\nBEGIN:VCARD\r\nTEL:999\r\nEND:VCARD\r\nTEL:111"
         "\r\nEND:VCARD\r\n",
         9, "111"},
        {"FN when there is no N", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kari Nordmann\r\nEND:VCARD\r\n",
         3, "Kari Nordmann"},
        {"FN that repeats the company is no name",
         "BEGIN:VCARD\r\nFN:Acme\r\nN:;;;;\r\nORG:Acme\r\nEND:VCARD\r\n", 3, ""},
        {"CR CR LF line ends, as after two rounds through Windows",
         "BEGIN:VCARD\r\r\nVERSION:3.0\r\r\nNOTE:fol\r\r\n ded\r\r\n\r\r\nEND:VCARD\r\r\n", 10,
         "folded"},
        {"an escaped double quote", "BEGIN:VCARD\r\nNOTE:say \\\"hi\\\"\r\nEND:VCARD\r\n", 10,
         "say \"hi\""},
        {"a glyph of a control byte is that byte", "BEGIN:VCARD\r\nNOTE:☺ and ⌂\r\nEND:VCARD\r\n",
         10, "\x01 and \x7F"},
        {"the glyphs of line ends and byte 26 stay characters",
         "BEGIN:VCARD\r\nNOTE:◙♪→\r\nEND:VCARD\r\n", 10,
         "?"
         "?->"},
        {"a fax is never the number to dial",
         "BEGIN:VCARD\r\nTEL;TYPE=work,fax;PREF=1:1\r\nTEL;TYPE=home:2\r\nEND:VCARD\r\n", 9, "2"},
        {"a fax or a pager alone leaves no number to dial",
         "BEGIN:VCARD\r\nTEL;TYPE=fax:1\r\nTEL;TYPE=pager:2\r\nEND:VCARD\r\n", 9, ""},
        {"a mobile before a preferred home number",
         "BEGIN:VCARD\r\nTEL;TYPE=home;PREF=1:1\r\nTEL;TYPE=cell:2\r\nEND:VCARD\r\n", 9, "2"},
        {"Apple's label says the kind",
         "BEGIN:VCARD\r\nTEL:1\r\nitem1.TEL:2\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\nEND:VCARD\r\n",
         9, "2"},
        {"the comment takes other numbers before e-mail and the rest",
         "BEGIN:VCARD\r\nURL:u\r\nEMAIL:e\r\nNOTE:n\r\nTEL;TYPE=cell:1\r\nTEL:2\r\nEND:VCARD\r\n",
         10, "n; TEL: 2; EMAIL: e; URL: u"},
        {"blank lines between and inside cards",
         "\r\nBEGIN:VCARD\r\n\r\nTITLE:x\r\nEND:VCARD\r\n\r\n", 4, "x"},
        {"a second NOTE goes after the first",
         "BEGIN:VCARD\r\nNOTE:one\r\nNOTE:two\r\nEND:VCARD\r\n", 10, "one; NOTE: two"},
    };
    for (const SyntaxCase& c : cases) {
        const ImportResult result = imported(c.card);
        // A failed ASSERT leaves the whole test, so the cases after it do not run, while a failed
        // EXPECT goes on to the next case. The count of one also shows that the nested AGENT card
        // does not become a contact of its own.
        ASSERT_EQ(result.entries.size(), 1u) << c.what;
        EXPECT_EQ(result.entries[0].field(c.field), c.expected) << c.what;
    }
}

TEST(VCardSyntax, ReportSaysWhereTheLastNameCameFromAndWhichCharsetWasUnknown) {
    const ImportResult result =
        imported("BEGIN:VCARD\r\nFN:Kari\r\nNOTE;CHARSET=X-NO-SUCH:hi\r\nEND:VCARD\r\n");
    ASSERT_EQ(result.reports.size(), 1u);
    EXPECT_EQ(result.reports[0].changes,
              (std::vector<std::string>{"Last Name: the card's formatted name (it has no N)",
                                        "line 3: CHARSET=X-NO-SUCH is not known; read as UTF-8"}));
    EXPECT_EQ(result.entries[0].comment, "hi");
}

TEST(VCardSyntax, GroupsParametersAndBinaryValuesAreKept) {
    // There are two END:VCARD lines for one card: the first begins with a blank and so continues
    // the line before it, which is why the second is needed to close the card.
    const std::vector<VCard> cards = parseVCards(
        "BEGIN:VCARD\r\nitem1.TEL;type=CELL;TYPE=\"pref,voice\";PREF=1:+1\r\n"
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\n END:VCARD\r\nEND:VCARD\r\n");
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_EQ(cards[0].properties.size(), 2u);
    const VCardProperty& tel = cards[0].properties[0];
    EXPECT_EQ(tel.group, "item1");
    EXPECT_EQ(tel.name, "TEL");
    // Parameter names match whatever their case, so type= and TYPE= feed one list in the order
    // written. The quoted "pref,voice" splits at its comma, and values keep their case, as CELL
    // does.
    EXPECT_EQ(tel.parameter("TYPE"), (std::vector<std::string>{"CELL", "pref", "voice"}));
    EXPECT_EQ(tel.parameter("PREF"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(tel.line, 2);
    // The folded " END:VCARD" is part of the photo's data, not the card's end.
    EXPECT_TRUE(cards[0].properties[1].binary);
    // Binary data is not kept: the flag tells that there was some, and the value stays empty.
    EXPECT_TRUE(cards[0].properties[1].value.empty());
}

// RFC 6868: ^n is a line end, ^' a double quote, ^^ a caret in parameter
// values; a caret before anything else stays.
TEST(VCardSyntax, CaretsInParameterValuesAreDecoded) {
    // Pairs are read once, from left to right. In a^^nb the ^^ becomes a caret and the n after it
    // is plain, giving a^nb; replacing ^n first, or in a second pass, would put a line end there.
    // The caret at the very end of a^xb^ has nothing to pair with and stays.
    const std::vector<std::pair<std::string_view, std::string>> cases{
        {"X-A=one^ntwo", "one\ntwo"}, {"X-A=\"say ^'hi^'\"", "say \"hi\""},
        {"X-A=a^^b", "a^b"},          {"X-A=a^^nb", "a^nb"},
        {"X-A=a^xb^", "a^xb^"},
    };
    for (const auto& [parameter, value] : cases) {
        const std::vector<VCard> cards =
            parseVCards("BEGIN:VCARD\r\nNOTE;" + std::string(parameter) + ":n\r\nEND:VCARD\r\n");
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].properties.at(0).parameter("X-A"), std::vector<std::string>{value})
            << parameter;
    }
}

// A value that is no UTF-8 and names no character set keeps its letters
// (Windows-1252), and the report says so.
TEST(VCardSyntax, AValueThatIsNoUtf8IsReadAsWindows1252) {
    const ImportResult result =
        imported("BEGIN:VCARD\r\nFN:x\r\nN:M\xFCller;J\xFCrgen;;;\r\nEND:VCARD\r\n");
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].lastName, "M\x81ller");
    EXPECT_EQ(result.reports[0].changes,
              std::vector<std::string>{"line 3: not UTF-8; read as WINDOWS-1252"});
}

// A line is kept up to 16 KiB as it is read, folds included, and a card up
// to 1000 lines; the report says what was cut.
TEST(VCardSyntax, LinesAndCardsAreKeptBounded) {
    // The limit covers the whole line with its name. "NOTE:" takes 5 bytes, so 16379 of the 16384
    // n are kept, and the m on the folded line are read past. The PHOTO line is far longer than
    // the limit too, yet the expected remarks do not mention it.
    std::string card = "BEGIN:VCARD\r\nNOTE:" + std::string(kLongestKeptLine, 'n') + "\r\n " +
                       std::string(100, 'm') + "\r\nPHOTO:" + std::string(100000, 'A') + "\r\n";
    // NOTE, PHOTO and these 1200 make 1202 lines, 202 more than a card keeps; BEGIN and END are
    // not counted.
    for (int i = 0; i < 1200; ++i) card += "X-LINE:" + std::to_string(i) + "\r\n";
    card += "END:VCARD\r\n";
    const std::vector<VCard> cards = parseVCards(card);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].properties.size(), kMostProperties);
    EXPECT_EQ(cards[0].properties[0].value.size(), kLongestKeptLine - 5);
    EXPECT_EQ(cards[0].remarks,
              (std::vector<std::string>{"line 2: NOTE: cut to 16384 bytes as it was read",
                                        "202 lines after its first 1000 left out"}));
}

TEST(VCardSyntax, TextThatIsNoVCardIsRefusedWithItsLine) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"", "no vCard in it (no BEGIN:VCARD line)"},
        {"\r\n\r\n", "no vCard in it (no BEGIN:VCARD line)"},
        {"Company,First Name\r\n", "line 1: not inside a vCard (no BEGIN:VCARD before it)"},
        {"BEGIN:VCARD\r\nFN:x\r\n", "line 1: this vCard has no END:VCARD"},
        {"BEGIN:VCARD\r\nEND:VCARD\r\nTEL:1\r\n",
         "line 3: not inside a vCard (no BEGIN:VCARD before it)"},
        {"BEGIN:VCARD\r\nFN:x\r\nno colon here\r\nEND:VCARD\r\n",
         "line 3: not a vCard line (it has no colon)"},
        {"BEGIN:VCARD\r\nFN:x\r\nBEGIN:VCARD\r\nEND:VCARD\r\n",
         "line 1: this vCard has no END:VCARD"},
    };
    for (const auto& [text, message] : cases) {
        try {
            parseVCards(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()), message) << text;
        }
    }
}

}  // namespace
}  // namespace telidx::contacts
