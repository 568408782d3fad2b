// Alphabetizing: the byte order of two texts, the stable sort with every
// field travelling, and the messages over the edit menu.
#include "editing/alphabetize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace telidx::editing {
namespace {

using phonebook::PhoneBook;
using phonebook::PhoneEntry;
using screen_kit::Destination;
using testing::ScenarioTest;

// Checks the ordering rule on single pairs of texts, then the sort of a whole book, and last the
// menu command that runs the sort and leaves a message on the screen. Books are built from entries
// and read back as lists, so whole entries are compared and not just last names. The pair test
// comes first because the full-book test uses the same comparison to work out its expected result.
// The menu cases queue one key, run the command and then look at the book, its changed flag and
// the screen.
TEST(ComesBefore, OrdersByUnsignedBytes) {
    struct Case {
        std::string a;
        std::string b;
        bool before;
    };
    // Equal texts must give false in either order, since std::stable_sort further down takes the
    // same function as its comparison and needs a strict ordering. The bytes above 127 catch a
    // comparison of signed chars, where "\x80" would be negative and come before "z".
    const std::vector<Case> cases{
        {"ZETA", "adams", true},  // capitals before small letters
        {"adams", "ZETA", false},
        {"Smith", "smith", true},
        {"SMITH", "SMITHSON", true},  // a beginning comes first
        {"SMITHSON", "SMITH", false},
        {"", "A", true},  // empty first
        {"", "", false},
        {"JONES", "JONES", false},
        {"A B", "AB", true},  // a blank before letters
        {"9", "A", true},     // digits before capitals
        {" ", "0", true},
        {"z", "\x80", true},  // bytes above 127 after all others
        {"\x80", "z", false},
        {"\x81", "\xFF", true},
        {"MULLER", "M\x9ALLER", true},
    };
    for (const Case& c : cases) {
        // The pair is printed because all cases fail on this same line.
        EXPECT_EQ(comesBefore(c.a, c.b), c.before) << '"' << c.a << "\" vs \"" << c.b << '"';
    }
}

PhoneEntry person(const std::string& last, const std::string& first) {
    PhoneEntry e;
    // Each field gets a text of its own, such as "TOMJONES1" for field 1, so a field left behind
    // or swapped during the sort shows up in the comparison. The two names are set after the loop,
    // which would otherwise overwrite them.
    for (int f = 1; f <= PhoneEntry::kFieldCount; ++f)
        e.field(f) = first + last + std::to_string(f);
    e.lastName = last;
    e.firstName = first;
    return e;
}

PhoneBook bookOf(const std::vector<PhoneEntry>& entries) {
    PhoneBook book;
    // The vector counts from 0 and the book's slots from 1. Slots are filled before the count is
    // raised over them, so the list may hold at most as many entries as the book has slots.
    for (std::size_t i = 0; i < entries.size(); ++i)
        book.entry(static_cast<int>(i) + 1) = entries[i];
    book.setEntryCount(static_cast<int>(entries.size()));
    return book;
}

std::vector<PhoneEntry> entriesOf(const PhoneBook& book) {
    std::vector<PhoneEntry> result;
    // Only counted slots are read; whatever lies above the count stays out of the comparison.
    for (int p = 1; p <= book.entryCount(); ++p) result.push_back(book.entry(p));
    return result;
}

TEST(SortByLastName, EqualNamesKeepTheirOrderAndEveryFieldTravels) {
    const PhoneEntry tom = person("JONES", "TOM");
    const PhoneEntry ann = person("JONES", "ANN");
    const PhoneEntry adams = person("adams", "A");
    const PhoneEntry zeta = person("ZETA", "Z");
    const PhoneEntry none = person("", "N");
    const PhoneEntry smith = person("SMITH", "S");
    const PhoneEntry smithson = person("SMITHSON", "S");
    // TOM is put in before ANN under the same last name. A sort that broke ties by first name
    // would turn them round, and so might one that is not stable.
    PhoneBook book = bookOf({tom, adams, smithson, zeta, ann, none, smith});
    EXPECT_TRUE(sortByLastName(book));
    EXPECT_EQ(entriesOf(book),
              (std::vector<PhoneEntry>{none, tom, ann, smith, smithson, zeta, adams}));
}

TEST(SortByLastName, OrderedBooksStayAsTheyAre) {
    // The sizes cover no entry, a single one, and five with the last names "A" to "E". The false
    // result reports that nothing had to move.
    for (int n : {0, 1, 5}) {
        std::vector<PhoneEntry> entries;
        for (int i = 0; i < n; ++i) entries.push_back(person(std::string(1, 'A' + i), "X"));
        PhoneBook book = bookOf(entries);
        EXPECT_FALSE(sortByLastName(book)) << n;
        EXPECT_EQ(entriesOf(book), entries);
    }
}

TEST(SortByLastName, ReverseOrderComesOutInOrder) {
    PhoneBook book = bookOf(
        {person("E", ""), person("D", ""), person("C", ""), person("B", ""), person("A", "")});
    sortByLastName(book);
    std::string order;
    for (const PhoneEntry& e : entriesOf(book)) order += e.lastName;
    EXPECT_EQ(order, "ABCDE");
}

TEST(SortByLastName, AFullBookMatchesAStableSort) {
    // The fixed seed gives the same book on each run. Nine names spread over a full book force
    // many equal last names, and the running number in the first name tells those entries apart.
    std::mt19937 random(7);
    const std::vector<std::string> names{"", "A", "AB", "B", "a", "b", "\x8E", " A", "Z9"};
    std::vector<PhoneEntry> entries;
    for (int i = 0; i < PhoneBook::kCapacity; ++i) {
        entries.push_back(person(names[random() % names.size()], std::to_string(i)));
    }
    PhoneBook book = bookOf(entries);
    // Sorted in, an "A" would move towards the front, so a sort that ran over the whole capacity
    // would be noticed.
    book.entry(100).lastName = "A";  // slots above the count are left alone
    book.setEntryCount(99);
    sortByLastName(book);

    // The last entry is dropped to match the lowered count of 99.
    std::vector<PhoneEntry> expected(entries.begin(), entries.end() - 1);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const PhoneEntry& x, const PhoneEntry& y) {
                         return comesBefore(x.lastName, y.lastName);
                     });
    EXPECT_EQ(entriesOf(book), expected);
    // Entry i was built with first name i and put in slot i + 1, so slot 100 must still hold "99".
    EXPECT_EQ(book.entry(100).firstName, "99");
}

class AlphabetizeTest : public ScenarioTest {
  protected:
    void alphabetizeAndAcknowledge() {
        // The key has to be queued before the call, which waits for one at its closing message. No
        // keys left afterwards proves that it was taken, also when the book is empty and the
        // command refuses.
        keys("k");
        EXPECT_EQ(alphabetize(state()), Destination::EditMenu);
        EXPECT_EQ(terminal().keysLeft(), 0u);
    }
};

TEST_F(AlphabetizeTest, SortsAndSaysSo) {
    // The third value is the last name. ALPHA belongs before ZULU, so company TWO must end up in
    // slot 1.
    addEntry({"ONE", "", "ZULU"});
    addEntry({"TWO", "", "ALPHA"});
    alphabetizeAndAcknowledge();
    EXPECT_EQ(book().entry(1).company, "TWO");
    EXPECT_EQ(book().entry(2).company, "ONE");
    EXPECT_TRUE(state().bookChanged);
    EXPECT_EQ(text(17, 3, 58), "LIST ALPHABETIZED. PRESS ANU KEY TO RETURN TO EDIT MENU...");
}

TEST_F(AlphabetizeTest, OneEntryIsAlreadyInOrder) {
    addEntry({"ONE", "", "ZULU"});
    alphabetizeAndAcknowledge();
    // The message is the same as after a real sort; only the flag tells that the order did not
    // change.
    EXPECT_FALSE(state().bookChanged);
    EXPECT_EQ(text(17, 3, 58), "LIST ALPHABETIZED. PRESS ANU KEY TO RETURN TO EDIT MENU...");
}

TEST_F(AlphabetizeTest, AnEmptyBookIsRefused) {
    alphabetizeAndAcknowledge();
    EXPECT_EQ(text(17, 3, 34), "THERE IS NO LIST TO ALPHABETIZE!!!");
    EXPECT_EQ(text(18, 3, 28), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_FALSE(state().bookChanged);
}

}  // namespace
}  // namespace telidx::editing
