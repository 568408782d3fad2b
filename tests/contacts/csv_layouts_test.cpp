// CSV files as address books export them: each layout's columns fill the
// fields they name, the number to dial is chosen by its kind, the rest goes
// into the comment in its order; separators and encodings are found from
// the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "contacts/contacts_csv.h"
#include "contacts/csv_columns.h"
#include "contacts/entry_import.h"
#include "contacts/import_text.h"
#include "contacts_support.h"
#include "text/cp437.h"

namespace telidx::contacts {
namespace {

using testing::entryOf;
using testing::fieldsOf;
using testing::fixture;

// Expected fields are written in UTF-8 for reading; all of it is in 437.
std::string cp(std::string_view utf8) {
    return text::cp437::fromUtf8(utf8);
}

std::vector<phonebook::PhoneEntry> entriesOf(std::string_view csv) {
    return importEntries(readCsvContacts(csv)).entries;
}

struct LayoutCase {
    const char* name;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
    std::string_view file;
    std::vector<phonebook::PhoneEntry> entries;
};

class CsvLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(CsvLayouts, EachColumnGoesWhereItsNameSays) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(fieldsOf(entriesOf(fixture(c.file))), fieldsOf(c.entries));
}

INSTANTIATE_TEST_SUITE_P(
    Exports, CsvLayouts,
    ::testing::Values(
        // 92 columns in Windows-1252; a mobile before the business phone, a
        // fax never; Outlook's "Title" (Ms.) gives way to Job Title; the
        // rows of nothing but its defaults (0/0/00, Normal, False) are none.
        LayoutCase{"OutlookEnglish",
                   "outlook_en.csv",
                   {entryOf({"Fjord Shipping AS", "Kari", "Nordmann", "Sales Manager",
                             "Strandgata 12", "Bergen", "", "5013", "+47 900 00 000",
                             "Met at the fair in Bremen.; Business Fax: +47 55 00 00 99; "
                             "Business Phone: +47 55 00 00 01; E-mail Address: "
                             "kari@fjord.example; Title: Ms.; Department: Sales; Business "
                             "Country/Region: Norway; Home Street: Ovre Gate 3; Home City: "
                             "Bergen"}),
                    entryOf({"Hansa Freight GmbH", "", "", "", "", "Hamburg", "", "",
                             "+49 40 000 000", "Business Fax: +49 40 000 009"}),
                    entryOf({"", cp("Åsa"), cp("Ström"), "", "", "", "", "", "",
                             "Home Fax: +46 8 000 01; Pager: +46 74 000 02; E-mail Address: "
                             "asa@example.se"})}},
        // The German names, separated by semicolons as Excel saves them in
        // a German locale.
        LayoutCase{
            "OutlookGerman",
            "outlook_de.csv",
            {entryOf({cp("Müller & Söhne GmbH"), cp("Jürgen"), cp("Müller"), cp("Geschäftsführer"),
                      cp("Hauptstraße 5"), cp("München"), "Bayern", "80331", "+49 89 1234-0",
                      cp("Grüße an die Familie; Fax geschäftlich: +49 89 1234-99; Telefon "
                         "privat: +49 89 555; E-Mail-Adresse: juergen@example.de; Anrede: "
                         "Herr; Land/Region geschäftlich: Deutschland")}),
             entryOf({"", "Ilse", cp("Weiß"), "", "Gartenweg 2", cp("Köln"), "", "50667",
                      "+49 221 42", ""})}},
        LayoutCase{"OutlookCom",
                   "outlook_com.csv",
                   {entryOf({"Cascade Labs", cp("Zoë Ann"), "Lindqvist", "Engineer", "12 Pine St",
                             "Seattle", "WA", "98101", "+1 206 555 0100",
                             "Prefers e-mail; Home Phone: +1 206 555 0101; Business Phone: +1 "
                             "206 555 0102; E-mail Address: zoe@example.com; E-mail 2 Address: "
                             "zoe.l@example.net; Nickname: Zo"})}},
        // An empty last column name, as Thunderbird writes it; a display
        // name alone becomes the last name.
        LayoutCase{
            "Thunderbird",
            "thunderbird.csv",
            {entryOf({"Biuro Tlumaczen", "Marek", "Nowak", "Tlumacz", "ul. Dluga 7, lok. 4",
                      "Warszawa", "", "00-001", "+48 22 100 00 01",
                      "Speaks four languages; Home Phone: +48 22 100 00 02; Primary "
                      "Email: marek@example.pl; Work Country: Polska; Birth Year: 1975"}),
             entryOf({"", "", "Reception desk", "", "", "", "", "", "+48 22 100 00 00", ""})}},
        // Numbered columns with their labels; " ::: " joins numbers and
        // addresses; Google's own labels (* myContacts) are dropped; the
        // formatted address stands in only where there are no parts.
        LayoutCase{"GoogleCsv",
                   "google.csv",
                   {entryOf({"Analytical Engine Society", "Ada", "Lovelace", "Mathematician",
                             "12 St James's Square", "London", "", "SW1Y 4JH", "+44 7700 900000",
                             "First programmer; Phone (Work Fax): +44 20 7946 0999; Phone "
                             "(Home): +44 20 7946 0001; Phone (Home): +44 20 7946 0002; E-mail "
                             "(Home): ada@example.org; E-mail (Home): ada.l@example.org; Name "
                             "Prefix: Countess; Labels: Friends; Address 1 - Country: UK"}),
                    entryOf({"Pizza Roma", "", "", "", "Via Appia 1, Roma", "", "", "",
                             "+39 06 000 000", ""})}},
        // The older layout, in UTF-16 with its byte order mark.
        LayoutCase{"GoogleOlderUtf16",
                   "google_old.csv",
                   {entryOf({"Kobenhavns Universitet", "Soren", "Kierkegaard", "Filosof",
                             "Nytorv 2", "Kobenhavn", "", "1450", "+45 20 00 00 02",
                             "Either/Or; Phone (Home): +45 33 00 00 01; E-mail (Other): "
                             "soren@example.dk; Address 1 - Country: Danmark"})}},
        // This program's names in another order beside columns of the
        // user's own, separated by tabs, with blank rows between.
        LayoutCase{
            "SpreadsheetTabs",
            "spreadsheet.tsv",
            {entryOf({"", "Maria", "Rossi", "", "", "Milano", "", "", "+39 02 000 001",
                      "Cousin; E-mail: maria@example.it; Birthday: 1990-01-02"}),
             entryOf({"", "Luca", "Bianchi", "", "", "Torino", "", "", "+39 02 000 002", ""})}}),
    [](const auto& info) { return std::string(info.param.name); });

// The manual lists every column the import knows ("N" for a number).
TEST(CsvColumns, TheManualListsEveryKnownColumn) {
    std::ifstream in(std::string(TELIDX_CONTACT_FIXTURES) + "/../../../man/telidx.1");
    std::string manual{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(manual.empty());
    for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
    for (const ColumnName& column : knownColumns()) {
        std::string name(column.name);
        std::replace(name.begin(), name.end(), '#', 'N');
        EXPECT_NE(manual.find(name), std::string::npos) << name;
    }
}

constexpr std::string_view kHeader =
    "Company,First Name,Last Name,Title,Address,City,State,Zip Code,Phone Number,Comment\r\n";

TEST(CsvColumns, AHeaderThatNamesSomeFieldsFillsThose) {
    EXPECT_EQ(fieldsOf(entriesOf("phone,NAME,E-Mail\r\n555,Kari Nordmann,\r\n")),
              fieldsOf({entryOf({"", "", "Kari Nordmann", "", "", "", "", "", "555", ""})}));
}

// An empty cell of a column that fills no field adds nothing to the comment:
// no "E-mail:" with nothing after it.
TEST(CsvColumns, EmptyCellsAddNoLabels) {
    EXPECT_EQ(fieldsOf(entriesOf("Last Name,E-mail,Birthday,Notes\r\nLee,,,\r\nKim,,, \r\n")),
              fieldsOf({entryOf({"", "", "Lee", "", "", "", "", "", "", ""}),
                        entryOf({"", "", "Kim", "", "", "", "", "", "", ""})}));
}

TEST(CsvColumns, TheNumberToDialIsTheFirstVoiceNumberByKind) {
    struct Case {
        std::string_view what;
        std::string_view csv;
        std::string phone;
        std::string comment;
    };
    const std::vector<Case> cases{
        {"mobile before main, business and home",
         "Home Phone,Business Phone,Primary Phone,Mobile Phone\r\n1,2,3,4\r\n", "4",
         "Home Phone: 1; Business Phone: 2; Primary Phone: 3"},
        {"main before business and home", "Home Phone,Business Phone,Primary Phone\r\n1,2,3\r\n",
         "3", "Home Phone: 1; Business Phone: 2"},
        {"business before home", "Home Phone,Business Phone\r\n1,2\r\n", "2", "Home Phone: 1"},
        {"this program's own column first", "Mobile Phone,Phone Number\r\n1,2\r\n", "2",
         "Mobile Phone: 1"},
        {"a fax or a pager never", "Business Fax,Pager\r\n1,2\r\n", "",
         "Business Fax: 1; Pager: 2"},
        {"another voice number before none", "Business Fax,Car Phone\r\n1,2\r\n", "2",
         "Business Fax: 1"},
        {"Google's joined numbers are split",
         "Phone 1 - Label,Phone 1 - Value\r\nMobile,1 ::: 2\r\n", "1", "Phone (Mobile): 2"},
        {"this program's own column keeps its number whole",
         "Phone Number,Phone 1 - Value\r\n+44 20 :::  7946,1 ::: 2\r\n", "+44 20 :::  7946",
         "Phone 1 - Value: 1; Phone 1 - Value: 2"},
        {"a Google label says the kind",
         "Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value\r\nWork Fax,1,* Home,2\r\n",
         "2", "Phone (Work Fax): 1"},
    };
    for (const Case& c : cases) {
        const std::vector<phonebook::PhoneEntry> entries = entriesOf(c.csv);
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(entries[0].phoneNumber, c.phone) << c.what;
        EXPECT_EQ(entries[0].comment, c.comment) << c.what;
    }
}

TEST(CsvColumns, TheCommentTakesTheNoteThenPhonesThenEmailThenTheRest) {
    const std::vector<phonebook::PhoneEntry> entries = entriesOf(
        "Birthday,E-mail Address,Notes,Home Phone,Last Name,Web Page,Mobile Phone\r\n"
        "1 May,a@example.com,hi; there,5,Lee,example.com,6\r\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].comment,
              "hi; there; Home Phone: 5; E-mail Address: a@example.com; Birthday: 1 May; Web "
              "Page: example.com");
}

TEST(CsvColumns, BlankRowsAndRowsOfEmptyCellsMakeNoEntryButAQuotedEmptyRowDoes) {
    const std::vector<phonebook::PhoneEntry> entries =
        entriesOf(std::string(kHeader) + "\r\n,,,,,,,,,\r\n , ,,,,,,,,\r\nAcme\r\n" +
                  "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(fieldsOf(entries), fieldsOf({entryOf({"Acme", "", "", "", "", "", "", "", "", ""}),
                                           phonebook::PhoneEntry{}}));
}

TEST(CsvSeparators, TheHeaderRowSaysWhichSeparatesTheValues) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"comma", "Company,Comment\r\n\"a;b\",c\r\n"},
        {"semicolon", "Company;Comment\r\n\"a;b\";c\r\n"},
        {"tab", "Company\tComment\r\n\"a;b\"\tc\r\n"},
        {"semicolon, with commas quoted in the header",
         "\"Company, Inc.\";Company;Comment\r\nx;a;c\r\n"},
    };
    for (const auto& [what, csv] : cases) {
        const std::vector<phonebook::PhoneEntry> entries = entriesOf(csv);
        ASSERT_EQ(entries.size(), 1u) << what;
        EXPECT_EQ(entries[0].comment.substr(0, 1), "c") << what;
    }
    EXPECT_EQ(separatorOf("Company,First Name;x\r\n;;;"), ',');
    EXPECT_EQ(separatorOf("a;b\tc\td"), '\t');
    EXPECT_EQ(separatorOf("Company"), ',');
}

}  // namespace
}  // namespace telidx::contacts
