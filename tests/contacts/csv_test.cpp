// CSV records, and CSV rows as contacts under the ten fields' header.
#include "contacts/csv.h"

#include <gtest/gtest.h>

#include "contacts/contacts_csv.h"
#include "contacts/import_text.h"
#include "contacts_support.h"

namespace telidx::contacts {
namespace {

using testing::entryOf;
using testing::fieldsOf;

using Values = std::vector<std::vector<std::string>>;

// Drops the line numbers and the counts of cut values, which have tests of their own below, so
// that a case compares plain nested lists.
Values valuesOf(std::string_view text) {
    Values out;
    for (const CsvRecord& record : parseCsv(text)) out.push_back(record.values);
    return out;
}

TEST(Csv, ReadsRecordsTheWaySpreadsheetsWriteThem) {
    // An empty line gives no record, while a line of "" gives one record with one empty value. One
    // byte order mark at the start is dropped; a second stays as part of the first value. Text
    // after a closing quote joins the value, and a quote inside a bare value is an ordinary
    // character. The mark and the a after it are separate literals because \xBFa would be read as
    // one hex escape.
    const std::vector<std::pair<std::string_view, Values>> cases{
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a\rb\r", {{"a"}, {"b"}}},
        {"\xEF\xBB\xBF"
         "a,b\r\n",
         {{"a", "b"}}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a,b\r\n",
         {{"\xEF\xBB\xBF"
           "a",
           "b"}}},
        {"\"x, y\",\"say \"\"hi\"\"\"\r\n", {{"x, y", "say \"hi\""}}},
        {"\"two\r\nlines\",z\r\n", {{"two\r\nlines", "z"}}},
        {",,\r\n", {{"", "", ""}}},
        {"\"\"\r\n", {{""}}},
        {"a,\r\n\r\n\r\nb\r\n", {{"a", ""}, {"b"}}},
        {" padded , x \r\n", {{" padded ", " x "}}},
        {"in\"side,\"closed\"after\r\n", {{"in\"side", "closedafter"}}},
        {"last,", {{"last", ""}}},
        {"", {}},
    };
    for (const auto& [text, values] : cases) EXPECT_EQ(valuesOf(text), values) << text;
}

TEST(Csv, RecordsKnowTheLineTheyStartOn) {
    const std::vector<CsvRecord> records = parseCsv("a\r\n\"b\r\nc\"\r\n\r\nd\r\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[2].line, 5);
}

// A value is kept up to what any field could use and the rest read past;
// values after the most a record keeps are dropped, their count kept.
TEST(Csv, RecordsKeepBoundedValues) {
    const std::string longValue(kLongestKeptValue + 1000, 'x');
    // The comma after b and the 5000 that follow it make 5001 more values, 5000 empty ones and z:
    // 5003 with the first two. The second line shows whether reading goes on at the right place
    // afterwards.
    const std::string csv = "\"" + longValue + "\",b," + std::string(5000, ',') + "z\r\nnext\r\n";
    StringSource source(csv);
    ImportText text(source);
    CsvReader reader(text, ',');
    const std::optional<CsvRecord> record = reader.next(2);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->values,
              (std::vector<std::string>{longValue.substr(0, kLongestKeptValue), "b"}));
    EXPECT_EQ(record->cut, std::vector<std::size_t>{0});
    EXPECT_EQ(record->valueCount, 5003u);
    // Of the 5001 dropped values just z holds text; the empty ones are not counted here.
    EXPECT_EQ(record->valuesLeftOut, 1u);
    EXPECT_EQ(reader.next(2)->values, std::vector<std::string>{"next"});
}

TEST(Csv, AQuoteNeverClosedIsAnError) {
    try {
        parseCsv("a\r\n\"open,\r\nstill\r\n");
        // Reached when nothing was thrown; without it the test would pass on text that is wrongly
        // accepted.
        ADD_FAILURE() << "accepted";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(), "line 2: a quoted value is not closed");
    }
}

TEST(Csv, QuotesOnlyWhatNeedsIt) {
    // A comma, a quote, a line break or a byte order mark at the start of a value calls for
    // quotes; a blank or a mark further on does not. An empty value is written bare beside one
    // with text. A lone empty value is quoted, since bare it would be an empty line, which reads
    // back as no record.
    const std::vector<std::pair<std::vector<std::string>, std::string_view>> cases{
        {{"a", "b c"}, "a,b c\r\n"},
        {{"x,y"}, "\"x,y\"\r\n"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{"two\nlines", ""}, "\"two\nlines\",\r\n"},
        {{"", ""}, "\"\",\"\"\r\n"},
        {{""}, "\"\"\r\n"},
        {{"\xEF\xBB\xBF"
          "a",
          "\xEF\xBB\xBF"},
         "\"\xEF\xBB\xBF"
         "a\",\"\xEF\xBB\xBF\"\r\n"},
        {{"a\xEF\xBB\xBF"}, "a\xEF\xBB\xBF\r\n"},
    };
    for (const auto& [values, line] : cases) {
        EXPECT_EQ(csvRecord(values), line);
        EXPECT_EQ(valuesOf(line), Values{values});
    }
}

constexpr std::string_view kHeader =
    "Company,First Name,Last Name,Title,Address,City,State,Zip Code,Phone Number,Comment\r\n";

TEST(ContactsCsv, WritesTheHeaderThenOneRowPerEntry) {
    // Byte 0x9B is the cent sign in code page 437; the entry holds that byte, and the CSV has the
    // character in UTF-8.
    const std::vector<phonebook::PhoneEntry> entries{entryOf(
        {"Acme, Inc.", "Kari", "Nordmann", "", "", "Oslo", "", "", "+47 22", "\x9B \"x\""})};
    EXPECT_EQ(
        writeContactsCsv(entries),
        std::string(kHeader) + "\"Acme, Inc.\",Kari,Nordmann,,,Oslo,,,+47 22,\"¢ \"\"x\"\"\"\r\n");
    EXPECT_EQ(writeContactsCsv({}), kHeader);
}

TEST(ContactsCsv, TakesTheHeaderInAnyOrderAndSpellingAndOtherColumnsIntoTheComment) {
    // Column names match without regard to case, blanks, hyphens or underscores. The e-mail column
    // is none of the ten, so its value goes behind the comment's own text, labelled as the header
    // spells it. The second row stops after two values: the missing ones count as empty, and the
    // empty e-mail adds no label.
    const std::vector<Contact> contacts = readCsvContacts(
        "phone_number,COMPANY,e-mail,firstname,Last-Name,title,address,city,state,ZipCode,"
        "comment\r\n"
        "555,Acme,kari@example.no,Kari,Nordmann,,,,,,hi\r\n"
        "556,Beta\r\n");
    ASSERT_EQ(contacts.size(), 2u);
    const ImportResult result = importEntries(contacts);
    EXPECT_EQ(fieldsOf(result.entries),
              fieldsOf({entryOf({"Acme", "Kari", "Nordmann", "", "", "", "", "", "555",
                                 "hi; e-mail: kari@example.no"}),
                        entryOf({"Beta", "", "", "", "", "", "", "", "556", ""})}));
}

TEST(ContactsCsv, RefusesAHeaderWithNoKnownColumnAndRowsLongerThanIt) {
    const std::vector<std::pair<std::string, std::string_view>> cases{
        {"", "no header row (the file is empty)"},
        {"\r\n\r\n", "no header row (the file is empty)"},
        {"Acme,Kari,Nordmann,,\r\n",
         "line 1: the header row names no column the import knows (it names \"Acme\", \"Kari\", "
         "\"Nordmann\", \"\", \"\"); it knows Company, First Name, Last Name, Title, Address, "
         "City, State, Zip Code, Phone Number, Comment and the columns of the CSV files of "
         "Google Contacts, Outlook, Outlook.com and Thunderbird (man telidx lists them)"},
        {std::string(kHeader) + "1,2,3,4,5,6,7,8,9,10\r\n1,2,3,4,5,6,7,8,9,10,11\r\n",
         "line 3: 11 values, but the header has 10 names"},
        {std::string(1001, ',') + "Company\r\n",
         "line 1: the header row has more than 1000 columns"},
    };
    for (const auto& [text, message] : cases) {
        try {
            readCsvContacts(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormatError& error) {
            EXPECT_EQ(std::string(error.what()), message) << text;
        }
    }
}

}  // namespace
}  // namespace telidx::contacts
