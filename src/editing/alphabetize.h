// Edit menu row "[ ] ALPHABETIZE PHONE LIST": sorts the book by last name in
// place, over the edit menu screen.
#pragma once

#include <string_view>

#include "phonebook/phone_book.h"
#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::editing {

// The order of two texts: byte by byte as unsigned codes, the first
// difference decides; a text that begins the other comes first. No case
// folding: capitals before small letters, bytes above 127 after all others.
bool comesBefore(std::string_view a, std::string_view b);

// Sorts entries 1 to the count by last name, entries with equal last names
// keeping their order, all ten fields moving together. Returns true when any
// entry moved.
bool sortByLastName(phonebook::PhoneBook& book);

screen_kit::Destination alphabetize(screen_kit::ProgramState& state);

}  // namespace telidx::editing
