// Searching the phone book: the field menu, the text prompt and the paced
// listing of every entry whose chosen field holds the text, letters a to z
// compared without regard to case.
#pragma once

#include <string_view>

#include "console/console.h"
#include "phonebook/phone_book.h"
#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::search {

// The field menu, asked again until the answer is 0 to 10; 1 to 10 search
// that field. Always ends at the main menu.
screen_kit::Destination searchBook(screen_kit::ProgramState& state);

// Asks for the text below the menu and lists the entries whose field
// (1-10, the store's order) matches, each labelled with its position.
void searchField(console::Console& console, const phonebook::PhoneBook& book, int field);

// True when text occurs in value, only a-z folded to A-Z (every other byte,
// code page 437 letters included, compares as it is). An empty text matches
// every value; a non-empty text never matches an empty value.
bool fieldMatches(std::string_view value, std::string_view text);

}  // namespace telidx::search
