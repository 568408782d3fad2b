// Directory listings: the 8.3 name layout, DOS wildcards, the full and bare
// forms byte for byte, and what start-up and the loads read out of them.
#include "platform/directory_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "support/temp_dir.h"
#include "text/field_reader.h"

namespace telidx::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

void setLocalTime(const fs::path& file, int year, int month, int day, int hour, int minute) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value makes mktime work out whether daylight saving time applies on that date; a
    // fixed 0 or 1 could shift the hour in some time zones.
    local.tm_isdst = -1;
    const timespec when{std::mktime(&local), 0};
    const timespec times[2] = {when, when};
    // Access and modification time are both set to the same moment. A failed ASSERT leaves only
    // this helper, which must return void for it to compile; the calling test runs on.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The listing read item by item, as start-up and the loads read it.
std::vector<std::string> itemsOf(const std::string& listing) {
    // readField ends an item at a comma as well as at a line end and drops the blanks in front, so
    // items do not match lines one for one.
    text::FieldReader reader(listing);
    std::vector<std::string> items;
    while (std::optional<std::string> item = reader.readField()) items.push_back(std::move(*item));
    return items;
}

std::vector<std::string> linesOf(const std::string& listing) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < listing.size()) {
        const auto end = listing.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        // Without this break a tail lacking CR LF would never end the loop: npos + 2 wraps round
        // to 1, and the search would start again near the front.
        if (end == std::string::npos) break;
        lines.push_back(listing.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The drive-letter form of the temporary directory, as the heading shows it.
std::string dosName(const fs::path& directory) {
    std::string name = "C:";
    // relative_path leaves out the root, so /tmp/x becomes C:\TMP\X with one backslash before each
    // part.
    for (const fs::path& part : fs::absolute(directory).relative_path()) {
        std::string upper = part.string();
        // toupper is undefined for negative values other than EOF, which a plain char above 127
        // may be, hence the cast.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        name += "\\" + upper;
    }
    return name;
}

TEST(ListingName, LaysOutNamesInTheEightDotThreeColumns) {
    struct Case {
        std::string file;
        std::string text;
        bool fits;
    };
    // A name that fits takes 12 characters: the stem padded to eight, a blank, the extension
    // padded to three. One that does not fit keeps its dot and is only put in capitals; the
    // misfits here are a stem of nine, an extension of four, a blank, a second dot and a dot with
    // nothing after it.
    const std::vector<Case> cases = {
        {"mybook.fon", "MYBOOK   FON", true},
        {"PHONE.CFG", "PHONE    CFG", true},
        {"ABCDEFGH.ABC", "ABCDEFGH ABC", true},
        {"readme", "README      ", true},
        {"a.b", "A        B  ", true},
        {"\x82t\x82.fon", "\x82T\x82      FON", true},  // only a-z change case
        {"abcdefghi.fon", "ABCDEFGHI.FON", false},
        {"book.fonx", "BOOK.FONX", false},
        {"my book.fon", "MY BOOK.FON", false},
        {"a.b.c", "A.B.C", false},
        {"name.", "NAME.", false},
    };
    for (const Case& c : cases) {
        const ListingName name = listingNameOf(c.file);
        EXPECT_EQ(name.text, c.text) << c.file;
        EXPECT_EQ(name.fitsEightDotThree, c.fits) << c.file;
    }
}

TEST(MatchesPattern, DosWildcardsWithoutRegardToCase) {
    struct Case {
        std::string file;
        std::string pattern;
        bool matches;
    };
    // A missing extension counts as an empty one, so "*.*" matches "readme" and "BOOK.*" matches
    // "book", yet "*.FON" does not match a file called "fon". A question mark stands for one
    // character here: "?.FON" takes "b.fon" but not "bb.fon".
    const std::vector<Case> cases = {
        {"readme", "*.*", true},
        {"a.fon", "*.*", true},
        {"readme", "*", true},
        {"book.fon", "*.FON", true},
        {"BOOK.FON", "*.fon", true},
        {"book.fonx", "*.FON", false},
        {"fon", "*.FON", false},
        {"book.mac", "*.FON", false},
        {"A.MAC", "*.mac", true},
        {"b.fon", "?.FON", true},
        {"bb.fon", "?.FON", false},
        {"book", "BOOK.*", true},
        {"book.fon", "BOOK.*", true},
        {"booker", "BOOK.*", false},
        {"PHONE.CFG", "phone.cfg", true},
        // Names may hold wildcard bytes; the pattern's star stays a star.
        {"*\"S.MAC", "*.mac", true},
        {"*x.fon", "*.FON", true},
        {"*x.fon", "*.MAC", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesPattern(c.file, c.pattern), c.matches) << c.file << " " << c.pattern;
    }
}

TEST(ListDirectory, FullFormLayoutByteForByte) {
    const TempDir dir;
    dir.write("mybook.fon", std::string(123, 'x'));
    dir.write("PHONE.CFG", std::string(27, 'y'));
    dir.write("zeta", "");
    // Fixed times make the date and time columns predictable. The hours cover the turns of the
    // twelve-hour clock: 9:07 is shown as 9:07a, 12:00 as 12:00p and 0:30 as 12:30a.
    setLocalTime(dir / "mybook.fon", 2024, 3, 5, 9, 7);
    setLocalTime(dir / "PHONE.CFG", 1999, 12, 31, 12, 0);
    setLocalTime(dir / "zeta", 2000, 1, 2, 0, 30);

    const std::vector<std::string> lines =
        linesOf(listDirectory(dir.path(), "*.*", ListingForm::Full));
    // Four heading lines, three files, the totals and the free space.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], " Volume in drive C has no label");
    EXPECT_EQ(lines[1], " Volume Serial Number is 0000-0000");
    EXPECT_EQ(lines[2], " Directory of " + dosName(dir.path()));
    EXPECT_EQ(lines[3], "");
    // The size is right-aligned in the ten columns after the name, and the hour in two, so a
    // one-digit hour gets an extra blank.
    EXPECT_EQ(lines[4], "MYBOOK   FON       123 03-05-24   9:07a");
    EXPECT_EQ(lines[5], "PHONE    CFG        27 12-31-99  12:00p");
    EXPECT_EQ(lines[6], "ZETA                 0 01-02-00  12:30a");
    // 123 + 27 + 0 bytes.
    EXPECT_EQ(lines[7], "        3 file(s)        150 bytes");
    // Free space differs from machine to machine, so only the shape is checked: a number
    // right-aligned in 28 columns. At most 27 blanks leave room for at least one digit, and the
    // next check fixes the total width.
    EXPECT_TRUE(std::regex_match(lines[8], std::regex(" {0,27}[0-9]+ bytes free")));
    EXPECT_EQ(lines[8].size(), 28u + std::string(" bytes free").size());
}

TEST(ListDirectory, ListsOnlyVisibleRegularFilesMatchingThePattern) {
    const TempDir dir;
    dir.write("B.FON", "1");
    dir.write("a.fon", "22");
    dir.write(".hidden.fon", "x");
    dir.write("notes.txt", "x");
    dir.write("LONGERNAME.FON", "x");
    // The directory, the pipe and the dangling link all match *.FON by name, so only their file
    // type can keep them out. LINK.FON leads to a regular file and is listed.
    fs::create_directory(dir / "DIR.FON");
    ASSERT_EQ(::mkfifo((dir / "PIPE.FON").c_str(), 0644), 0);
    fs::create_symlink(dir / "a.fon", dir / "LINK.FON");
    fs::create_symlink(dir / "missing", dir / "DANGLE.FON");

    // The order follows the capitalised names: by raw bytes "a.fon" would come after "B.FON". The
    // bare form writes the name with its dot instead of in columns.
    EXPECT_EQ(listDirectory(dir.path(), "*.FON", ListingForm::Bare),
              "A.FON\r\nB.FON\r\nLINK.FON\r\nLONGERNAME.FON\r\n");
    const std::vector<std::string> lines =
        linesOf(listDirectory(dir.path(), "*.fon", ListingForm::Full));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[4].substr(0, 12), "A        FON");
    EXPECT_EQ(lines[5].substr(0, 12), "B        FON");
    EXPECT_EQ(lines[6].substr(0, 12), "LINK     FON");
    // A name too long for the 12 columns is not cut; its 14 characters push the rest of the line
    // along.
    EXPECT_EQ(lines[7].substr(0, 15), "LONGERNAME.FON ");
    // B.FON has 1 byte, a.fon 2 and LONGERNAME.FON 1; the link adds the 2 bytes of its target,
    // which makes 6.
    EXPECT_EQ(lines[8], "        4 file(s)          6 bytes");
}

TEST(ListDirectory, EmptyResultsAndUnreadableDirectories) {
    const TempDir dir;
    // With no match the bare form is empty text, while the full form still has its four headings
    // and two closing lines.
    EXPECT_EQ(listDirectory(dir.path(), "*.mac", ListingForm::Bare), "");
    const std::vector<std::string> lines =
        linesOf(listDirectory(dir.path(), "*.*", ListingForm::Full));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "        0 file(s)          0 bytes");
    try {
        listDirectory(dir / "missing", "*.*", ListingForm::Full);
        // Reached only if nothing was thrown. ADD_FAILURE records the failure without ending the
        // test.
        ADD_FAILURE() << "a missing directory must be reported";
    } catch (const Failure& error) {
        EXPECT_STREQ(error.reason(), "NO SUCH FILE OR DIRECTORY");
    }
}

// What start-up and the phone book load do with the listing: item by item,
// four heading items first, then items whose first 12 characters are keys.
TEST(ListDirectory, ReadAsItemsKeepsHeadingsAndKeysInPlace) {
    const TempDir parent;
    const fs::path dir = parent / "My,Books";
    fs::create_directory(dir);
    for (const char* name : {"PHONE.CFG", "mybook.fon", "a,b.fon"}) {
        const fs::path file = dir / name;
        // If creat fails it returns -1, and close(-1) fails too, so this one check covers both
        // calls.
        ASSERT_EQ(::close(::creat(file.c_str(), 0644)), 0);
    }
    const std::vector<std::string> items = itemsOf(listDirectory(dir, "*.*", ListingForm::Full));

    // Four headings, two items from "a,b.fon" and one each from the other two files make eight;
    // the closing lines follow.
    ASSERT_GE(items.size(), 8u);
    // dosName keeps the comma, so the expected text is built by putting an underscore in place of
    // the first one. That is the comma of "My,Books" as long as the path of the temporary
    // directory has none.
    EXPECT_EQ(items[2], "Directory of " + dosName(dir).replace(dosName(dir).find(','), 1, "_"))
        << "a comma in the directory name must not split the heading";
    EXPECT_EQ(items[3], "");
    EXPECT_EQ(items[4], "A");  // a comma in a file name splits its line, as a listing file would
    // "a,b.fon" sorts first and takes up items 4 and 5, which moves this file to 6.
    EXPECT_EQ(items[6].substr(0, 12), "MYBOOK   FON");
    EXPECT_EQ(items[7].substr(0, 12), "PHONE    CFG");
}

TEST(ListDirectory, ControlBytesInNamesCutNoListingShort) {
    // A name holding the end-of-file mark or a line end sorts before the
    // others; read as items, the listing must still hold every file.
    const TempDir dir;
    for (const char* name : {"a\x1a.fon", "b\r\nc.fon", "mybook.fon"}) {
        const fs::path file = dir / name;
        ASSERT_EQ(::close(::creat(file.c_str(), 0644)), 0);
    }
    for (const ListingForm form : {ListingForm::Full, ListingForm::Bare}) {
        const std::vector<std::string> items = itemsOf(listDirectory(dir.path(), "*.FON", form));
        const std::vector<std::string> expected =
            form == ListingForm::Full
                ? std::vector<std::string>{"A?       FON", "B??C     FON", "MYBOOK   FON"}
                : std::vector<std::string>{"A?.FON", "B??C.FON", "MYBOOK.FON"};
        std::vector<std::string> names;
        for (const std::string& item : items) {
            if (form == ListingForm::Bare)
                names.push_back(item);
            else if (item.size() >= 12 && item.find("FON") == 9)
                names.push_back(item.substr(0, 12));
        }
        EXPECT_EQ(names, expected);
    }
}

}  // namespace
}  // namespace telidx::platform
