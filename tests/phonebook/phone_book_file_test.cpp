// The phone book file byte for byte: what the writer makes of a book and
// what the reader takes back, including files cut short or holding foreign bytes.
#include "phonebook/phone_book_file.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "phonebook/text_lines.h"

namespace telidx::phonebook {
namespace {

using phonebook::PhoneBook;
using phonebook::PhoneEntry;

// One entry's ten lines: the first given, the others "f2" to "f10".
std::string entryLines(std::string_view first) {
    std::string lines(first);
    lines += "\r\n";
    for (int f = 2; f <= PhoneEntry::kFieldCount; ++f) lines += "f" + std::to_string(f) + "\r\n";
    return lines;
}

class PhoneBookFileTest : public ::testing::Test {
  protected:
    std::string written(std::string_view line = "NOPASSWORD") {
        return phoneBookFileText(line, book);
    }

    // Reads a file's password line and entries into target.
    EntriesRead readBack(const std::string& bytes, PhoneBook& target) {
        text::FieldReader file(bytes);
        passwordLine = readPasswordLine(file).value_or("(no phone book file)");
        return readPhoneBookEntries(file, target);
    }

    void addEntry(std::initializer_list<std::string_view> fields) {
        const int position = book.entryCount() + 1;
        int f = 1;
        for (const std::string_view field : fields) book.entry(position).field(f++) = field;
        book.setEntryCount(position);
    }

    PhoneBook book;
    std::string passwordLine;
};

TEST_F(PhoneBookFileTest, EmptyBookIsThePasswordLineAlone) {
    EXPECT_EQ(written(), "NOPASSWORD\r\n");
    PhoneBook loaded;
    loaded.setEntryCount(5);
    const EntriesRead read = readBack("NOPASSWORD\r\n", loaded);
    EXPECT_EQ(passwordLine, "NOPASSWORD");
    EXPECT_EQ(read.count, 0);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(loaded.entryCount(), 0);
}

TEST_F(PhoneBookFileTest, TenLinesPerEntryInFieldOrderUpToTheCount) {
    addEntry({"Acme", "Ann", "Lee", "Boss", "1 Main St", "Springfield", "IL", "62701", "555-1234",
              "call"});
    addEntry({"", "", "Solo"});
    addEntry({"Deleted"});
    book.setEntryCount(2);
    EXPECT_EQ(written("$argon2id$x"),
              "$argon2id$x\r\n"
              "Acme\r\nAnn\r\nLee\r\nBoss\r\n1 Main St\r\nSpringfield\r\nIL\r\n62701\r\n"
              "555-1234\r\ncall\r\n"
              "\r\n\r\nSolo\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST_F(PhoneBookFileTest, CommasQuotesAndCodePageBytesSurvive) {
    addEntry({"Smith, Jones & Co", "\"Bud\"", "O'Neil", "a \"quoted, text\" here", "\x84\xE1\xDB",
              "", "", "", "+1 (555) 123", ","});
    const PhoneEntry original = book.entry(1);
    const std::string bytes = written();
    EXPECT_NE(bytes.find("Smith, Jones & Co\r\n\"Bud\"\r\n"), std::string::npos);
    PhoneBook loaded;
    const EntriesRead read = readBack(bytes, loaded);
    EXPECT_TRUE(read.complete);
    ASSERT_EQ(loaded.entryCount(), 1);
    EXPECT_EQ(loaded.entry(1), original);
}

TEST_F(PhoneBookFileTest, BlanksAtTheEndsAreDroppedAndLineFeedsAlsoEndLines) {
    PhoneBook loaded;
    const EntriesRead read =
        readBack("  NOPASSWORD \n   Acme Inc   \nAnn\r\n\n\n\n\n\n\n\n  two  words  \n", loaded);
    EXPECT_EQ(passwordLine, "NOPASSWORD");
    EXPECT_TRUE(read.complete);
    ASSERT_EQ(loaded.entryCount(), 1);
    EXPECT_EQ(loaded.entry(1).company, "Acme Inc");
    EXPECT_EQ(loaded.entry(1).firstName, "Ann");
    EXPECT_EQ(loaded.entry(1).comment, "two  words");
}

TEST_F(PhoneBookFileTest, AtMostAHundredEntriesAreTaken) {
    std::string bytes = "NOPASSWORD\r\n";
    for (int p = 1; p <= 102; ++p) bytes += entryLines("entry " + std::to_string(p));
    PhoneBook loaded;
    const EntriesRead read = readBack(bytes, loaded);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.count, 100);
    EXPECT_EQ(loaded.entryCount(), 100);
    EXPECT_EQ(loaded.entry(100).company, "entry 100");
}

TEST_F(PhoneBookFileTest, FileCutShortKeepsThePartialEntryWithEmptyFields) {
    PhoneBook loaded;
    loaded.entry(2) =
        PhoneEntry{"old", "old", "old", "old", "old", "old", "old", "old", "old", "old"};
    loaded.entry(3).company = "beyond";
    const EntriesRead read =
        readBack("NOPASSWORD\r\n" + entryLines("one") + "two\r\nTwo\r\nLast", loaded);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.count, 2);
    ASSERT_EQ(loaded.entryCount(), 2);
    EXPECT_EQ(loaded.entry(1).comment, "f10");
    EXPECT_EQ(loaded.entry(2), (PhoneEntry{"two", "Two", "Last", "", "", "", "", "", "", ""}));
    EXPECT_EQ(loaded.entry(3).company, "beyond");
}

TEST_F(PhoneBookFileTest, ForeignBytesEndTheReading) {
    struct Case {
        const char* name;
        std::string tail;  // after one whole entry
        int count;
        std::string lastCompany;
    };
    const Case cases[] = {
        {"control byte in a field", "two\r\nT\x01wo\r\n" + entryLines("three"), 2, "two"},
        {"NUL starting an entry", std::string("\0three\r\n", 8) + entryLines("four"), 1, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneBook loaded;
        const EntriesRead read = readBack("NOPASSWORD\r\n" + entryLines("one") + c.tail, loaded);
        EXPECT_FALSE(read.complete);
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(loaded.entryCount(), c.count);
        EXPECT_EQ(loaded.entry(c.count).company, c.lastCompany);
        for (int p = 1; p <= loaded.entryCount(); ++p) {
            for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) {
                EXPECT_TRUE(isWrittenText(loaded.entry(p).field(f)));
            }
        }
    }
}

TEST(ListingKey, IsTheNameAsTheFullListingShowsIt) {
    struct Case {
        std::string_view typed;
        std::string_view key;
    };
    const Case cases[] = {
        {"mybook", "MYBOOK   FON"},      {"MyBook", "MYBOOK   FON"},
        {"a", "A        FON"},           {"abcdefgh", "ABCDEFGH FON"},
        {"abcdefghi", "ABCDEFGHIFON"},   {"abcdefghij", "ABCDEFGHIJFON"},
        {"mybook.fon", "MYBOOK.FONFON"}, {"\x84z", "\x84Z       FON"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listingKey(c.typed), c.key) << c.typed;
    }
}

}  // namespace
}  // namespace telidx::phonebook
