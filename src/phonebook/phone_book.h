// The one phone book of a run: 100 slots of ten text fields and the count of
// entries. Slots above the count may keep fields of earlier entries; nothing
// shows, saves, prints, searches or dials them. The store checks nothing:
// positions are the callers' duty.
#pragma once

#include <array>
#include <string>

namespace telidx::phonebook {

struct PhoneEntry {
    std::string company;
    std::string firstName;
    std::string lastName;
    std::string title;
    std::string address;
    std::string city;
    std::string state;
    std::string zipCode;
    std::string phoneNumber;
    std::string comment;

    // The fields' names and prompts are in entry_layout.h.
    static constexpr int kFieldCount = 10;
    // Field i (1-10) in the fixed order above.
    std::string& field(int i);
    const std::string& field(int i) const;

    friend bool operator==(const PhoneEntry&, const PhoneEntry&) = default;
};

class PhoneBook {
  public:
    static constexpr int kCapacity = 100;

    // Position 1-100.
    PhoneEntry& entry(int position) { return slots_[position - 1]; }
    const PhoneEntry& entry(int position) const { return slots_[position - 1]; }
    int entryCount() const { return count_; }
    void setEntryCount(int n) { count_ = n; }
    // The count becomes 0; slot contents are kept.
    void clearBook() { count_ = 0; }
    // Slots p+1..count move down one place; the count drops by one.
    void deleteEntry(int position);
    // Slots p and p+1 exchange all ten fields.
    void swapEntries(int position);

    // Equal when the counts and all 100 slots are equal.
    friend bool operator==(const PhoneBook&, const PhoneBook&) = default;

  private:
    std::array<PhoneEntry, kCapacity> slots_{};
    int count_ = 0;
};

// A typed entry number as a position: the nearest whole number, a half to the
// even neighbour (2.5 -> 2, 3.5 -> 4, 0.4 -> 0). May lie outside 1 to the
// count; huge values are clamped far outside it, never overflowing.
long long positionOf(double typed);

// True when the typed number names an entry: not above the count (compared as
// typed) and rounding to at least 1.
bool namesEntry(const PhoneBook& book, double typed);

}  // namespace telidx::phonebook
