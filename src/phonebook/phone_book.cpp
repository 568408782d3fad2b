// The record store: field access by number, deleting and exchanging slots,
// and typed entry numbers as positions.
#include "phonebook/phone_book.h"

#include <cmath>
#include <utility>

#include "phonebook/entry_layout.h"
#include "text/number_format.h"

namespace telidx::phonebook {

std::string& PhoneEntry::field(int i) {
    return this->*fieldLayout(i).member;
}

const std::string& PhoneEntry::field(int i) const {
    return this->*fieldLayout(i).member;
}

void PhoneBook::deleteEntry(int position) {
    // Each slot takes the fields of the next one, in increasing order, so the
    // slot at the old count keeps its fields as a copy that is no entry.
    for (int k = position; k < count_; ++k) entry(k) = entry(k + 1);
    --count_;
}

void PhoneBook::swapEntries(int position) {
    std::swap(entry(position), entry(position + 1));
}

long long positionOf(double typed) {
    return text::roundHalfEven(typed);
}

bool namesEntry(const PhoneBook& book, double typed) {
    // The count is compared with the number as typed (5.4 names nothing in a
    // book of 5, 4.6 names entry 5); a NaN fails both tests.
    if (!(typed <= static_cast<double>(book.entryCount()))) return false;
    return positionOf(typed) >= 1;
}

}  // namespace telidx::phonebook
