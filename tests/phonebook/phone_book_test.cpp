// The record store: fields by number, deleting, exchanging, clearing, and
// typed entry numbers as positions.
#include "phonebook/phone_book.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace telidx::phonebook {
namespace {

// An entry whose ten fields all carry its tag, so that a field arriving
// from another entry shows.
PhoneEntry taggedEntry(const std::string& tag) {
    // Field numbers start at 1 and the number is part of the text: field 3 of tag "E2" holds
    // "E2-3". Comparing whole entries therefore shows a field that landed under the wrong number
    // as well as one from the wrong entry.
    PhoneEntry e;
    for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) e.field(f) = tag + "-" + std::to_string(f);
    return e;
}

PhoneBook bookOf(int n) {
    PhoneBook book;
    // The slots are filled while the count is still 0, so entry(p) has to accept positions above
    // the count. Entry p carries the tag "E" plus its starting position, which lets a test tell
    // where an entry came from after a move.
    for (int p = 1; p <= n; ++p) book.entry(p) = taggedEntry("E" + std::to_string(p));
    book.setEntryCount(n);
    return book;
}

TEST(PhoneEntry, FieldsByNumberFollowTheFixedOrder) {
    PhoneEntry e;
    for (int f = 1; f <= PhoneEntry::kFieldCount; ++f) e.field(f) = std::to_string(f);
    // Written by number and read back by member name, so two members exchanged in the numbering
    // would show up here as two numbers out of order.
    const std::vector<std::string> members{e.company,     e.firstName, e.lastName, e.title,
                                           e.address,     e.city,      e.state,    e.zipCode,
                                           e.phoneNumber, e.comment};
    EXPECT_EQ(members,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

TEST(PhoneBook, StartsEmpty) {
    const PhoneBook book;
    EXPECT_EQ(book.entryCount(), 0);
    // Slots exist whatever the count says: with no entries, positions 1 and 100 can still be read
    // and hold blank fields.
    EXPECT_EQ(book.entry(1), PhoneEntry{});
    EXPECT_EQ(book.entry(100), PhoneEntry{});
}

TEST(PhoneBook, DeletingTheFirstMovesEveryLaterEntryUpWithAllItsFields) {
    PhoneBook book = bookOf(5);
    book.deleteEntry(1);
    EXPECT_EQ(book.entryCount(), 4);
    // Position 1 now holds E2 and position 4 holds E5.
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(book.entry(p), taggedEntry("E" + std::to_string(p + 1)));
    // The old last slot is above the count now and keeps a copy.
    EXPECT_EQ(book.entry(5), taggedEntry("E5"));
}

TEST(PhoneBook, DeletingTheLastOnlyLowersTheCount) {
    PhoneBook book = bookOf(5);
    book.deleteEntry(5);
    EXPECT_EQ(book.entryCount(), 4);
    // The loop goes one past the new count of 4 on purpose: slot 5 must still hold E5, as deleting
    // lowers the count without wiping the slot.
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(book.entry(p), taggedEntry("E" + std::to_string(p)));
}

TEST(PhoneBook, DeletingInTheMiddleOfAFullBook) {
    PhoneBook book = bookOf(100);
    // Entries below 50 stay put and those above move up by one, so 50 receives E51 and 99 receives
    // E100.
    book.deleteEntry(50);
    EXPECT_EQ(book.entryCount(), 99);
    EXPECT_EQ(book.entry(49), taggedEntry("E49"));
    EXPECT_EQ(book.entry(50), taggedEntry("E51"));
    EXPECT_EQ(book.entry(99), taggedEntry("E100"));
}

TEST(PhoneBook, SwapExchangesAllTenFieldsOfNeighbours) {
    PhoneBook book = bookOf(3);
    // The argument is the upper of the two neighbours: 2 exchanges positions 2 and 3.
    book.swapEntries(2);
    EXPECT_EQ(book.entry(1), taggedEntry("E1"));
    EXPECT_EQ(book.entry(2), taggedEntry("E3"));
    EXPECT_EQ(book.entry(3), taggedEntry("E2"));
    EXPECT_EQ(book.entryCount(), 3);
}

TEST(PhoneBook, ClearingKeepsTheSlots) {
    PhoneBook book = bookOf(3);
    book.clearBook();
    EXPECT_EQ(book.entryCount(), 0);
    EXPECT_EQ(book.entry(2), taggedEntry("E2"));
    // Raising the count again brings the old entries back, which shows that clearing changed the
    // count and left the fields alone.
    book.setEntryCount(3);
    EXPECT_EQ(book.entry(3), taggedEntry("E3"));
}

TEST(PositionOf, RoundsToTheNearestWholeNumberAHalfToEven) {
    struct Case {
        double typed;
        long long position;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and both 99.5 and 100.5
    // give 100. The same holds below zero, where -1.5 gives -2.
    const std::vector<Case> cases{
        {2.5, 2},   {3.5, 4},    {0.4, 0},    {0.5, 0},     {0.51, 1},  {1.5, 2},
        {4.6, 5},   {5.4, 5},    {7, 7},      {-0.5, 0},    {-1.5, -2}, {-2.6, -3},
        {1e-30, 0}, {-1e-30, 0}, {99.5, 100}, {100.5, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(positionOf(c.typed), c.position) << c.typed;
}

TEST(PositionOf, HugeNumbersStayFarOutsideTheBookWithoutOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    // Converting a double that does not fit the integer type is undefined in C++, so positionOf
    // has to deal with these sizes before it converts. The exact result is left open; it must only
    // fall outside 1 to 100 on the side of the sign.
    for (const double big : {1e30, 1e300, inf}) {
        EXPECT_GT(positionOf(big), 100) << big;
        EXPECT_LT(positionOf(-big), 1) << -big;
    }
}

TEST(NamesEntry, ComparesAsTypedThenRounds) {
    const PhoneBook book = bookOf(5);
    struct Case {
        double typed;
        bool names;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The number as typed is held against the count before rounding: with five entries 5.4 is
    // refused although it rounds to 5, while 4.6 is accepted and means 5. At the low end 0.51
    // rounds to 1 and counts, but 0.5 rounds to 0 and does not. NaN names no entry.
    const std::vector<Case> cases{
        {1, true},     {5, true},     {4.6, true},           {2.5, true},
        {0.51, true},  {5.4, false},  {5.0001, false},       {6, false},
        {0, false},    {0.3, false},  {0.5, false},          {-1, false},
        {-0.4, false}, {1e30, false}, {-1e30, false},        {1e-30, false},
        {inf, false},  {-inf, false}, {std::nan(""), false},
    };
    for (const Case& c : cases) EXPECT_EQ(namesEntry(book, c.typed), c.names) << c.typed;
}

TEST(NamesEntry, NothingInAnEmptyBook) {
    const PhoneBook book;
    for (const double typed : {1.0, 0.5, 0.4, -1.0}) EXPECT_FALSE(namesEntry(book, typed)) << typed;
}

}  // namespace
}  // namespace telidx::phonebook
