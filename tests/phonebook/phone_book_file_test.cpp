// The phone book file byte for byte: what the writer makes of a book and
// what the reader takes back, including files cut short or holding control
// bytes, and what tells a phone book file from any other.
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
    EXPECT_EQ(read.entriesInFile, 102);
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
    EXPECT_EQ(read.entriesInFile, 2);
    ASSERT_EQ(loaded.entryCount(), 2);
    EXPECT_EQ(loaded.entry(1).comment, "f10");
    EXPECT_EQ(loaded.entry(2), (PhoneEntry{"two", "Two", "Last", "", "", "", "", "", "", ""}));
    EXPECT_EQ(loaded.entry(3).company, "beyond");
}

// Fields are the bytes stored: every byte but the line ends and the
// end-of-file mark is field text, control bytes (the code page's glyphs
// 1 to 31) included.
TEST_F(PhoneBookFileTest, ControlBytesAreFieldText) {
    struct Case {
        const char* name;
        std::string field;
    };
    const Case cases[] = {
        {"escape sequence", "\x1b[31mRed\x1b[0m"},
        {"bell", "ring\a"},
        {"NUL starting a field", std::string("\0three", 6)},
        {"glyphs 1 to 31 but the line ends",
         "\x01\x02\x03\x04\x05\x06\x07\x08\t\x0b\x0c\x0e\x0f"
         "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1b"
         "\x1c\x1d\x1e\x1f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhoneBook loaded;
        const EntriesRead read =
            readBack("NOPASSWORD\r\n" + entryLines(c.field) + entryLines("two"), loaded);
        EXPECT_TRUE(read.complete);
        EXPECT_EQ(read.count, 2);
        EXPECT_EQ(loaded.entry(1).company, c.field);
        EXPECT_EQ(loaded.entry(2).company, "two");
    }
}

// Only the password line tells a phone book from any other file: it is
// "NOPASSWORD", a digest or a password typed at a prompt, so it holds no
// control byte and no more characters than a line input takes.
TEST_F(PhoneBookFileTest, AFileIsAPhoneBookByItsPasswordLine) {
    struct Case {
        std::string firstLine;
        bool phoneBook;
    };
    const Case cases[] = {
        {"NOPASSWORD", true},
        {"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$ZGlnZXN0", true},
        {"an earlier file's plain password", true},
        {"", true},  // an earlier file's empty password
        {std::string(255, 'p'), true},
        {std::string(256, 'p'), false},
        {"\x7f"
         "ELF\x02\x01\x01",
         false},
        {std::string("PK\x03\x04", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const std::string bytes = c.firstLine + "\r\n" + entryLines("one");
        text::FieldReader file(bytes);
        EXPECT_EQ(readPasswordLine(file).has_value(), c.phoneBook);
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
