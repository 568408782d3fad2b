// How entries appear on the screen: the entry block, the paced listing of
// all entries that viewing, deleting and changing share, the pause, and the
// name the dialer shows.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "phonebook/phone_book.h"

namespace telidx::screen_kit {

enum class RuleLine { Without, With };

// Six lines from the cursor (seven with the rule): the label through
// printNumber then ") " and the company, or without a label the company at
// column 6; then from column 6 the name line, address, city/state/zip,
// phone number, comment and, when asked, 20 hyphens.
void printEntryBlock(console::Console& console, const phonebook::PhoneBook& book,
                     std::optional<double> label, int position, RuleLine rule);

// Lists entries 1 to the count in colour 13 on 8, labelled with their
// positions. After each block one pending key is taken: a blank holds the
// listing at "PRESS ENTER TO CONTINUE OR 'S' TO STOP: " until a key ("S"/"s"
// ends it); 0.7 s pause after every block. Ends with "FINISHED DISPLAYING"
// and "PRESS ANY KEY TO CONTINUE..." and a key.
void listEntries(console::Console& console, const phonebook::PhoneBook& book);

// Waits until more than seconds have passed on the clock, across midnight
// too, sleeping between readings; keys typed meanwhile stay queued.
void pauseSeconds(console::Console& console, double seconds);

// First name, a blank, last name: " " for an entry without names.
std::string displayName(const phonebook::PhoneEntry& entry);

}  // namespace telidx::screen_kit
