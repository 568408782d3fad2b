// The dialer listing: the book nine entries at a time in a grid of names and
// phone numbers, a marker moved with Up and Down, Enter for the next page
// (the first again after the last), F1 to dial the marked entry, F10 back to
// the main menu.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "phonebook/phone_book.h"
#include "shell/destination.h"
#include "shell/program_state.h"

namespace telidx::dialer {

struct ModemTimeouts;

inline constexpr int kEntriesPerPage = 9;
inline constexpr int kFirstMarkerRow = 6;
inline constexpr int kLastMarkerRow = 22;
inline constexpr int kMarkerColumn = 4;
inline constexpr int kNameColumn = 8;
inline constexpr int kPhoneColumn = 47;

// The listing's state while it runs.
struct DialerPage {
    int firstEntry = 1;               // position of the entry on the top table row: 1, 10, 19, ...
    int lastEntry = 0;                // last position listed; below firstEntry for an empty book
    int markerRow = kFirstMarkerRow;  // 6, 8, ..., 22

    friend bool operator==(const DialerPage&, const DialerPage&) = default;
};

// What the user chose on a shown page.
enum class PageChoice { NextPage, FirstPage, Dial, Leave };

// Runs the listing from its first page until F10, dialling in between.
// Returns to the main menu.
shell::Destination runDialer(shell::ProgramState& state);
shell::Destination runDialer(shell::ProgramState& state, const ModemTimeouts& timeouts);

// Draws the page, puts the marker on row 6 and waits for a key with the
// eight listing traps armed. The marker's row is kept in page.markerRow;
// every trap is disarmed again when this returns.
PageChoice showDialerPage(console::Console& console, const phonebook::PhoneBook& book,
                          DialerPage& page);

// The page that starts at entry 1.
DialerPage firstDialerPage(const phonebook::PhoneBook& book);
// The page after this one; callers ask only when entries follow it.
DialerPage nextDialerPage(const DialerPage& page, const phonebook::PhoneBook& book);

// The book position beside the marker; an entry only when not above lastEntry.
int markedPosition(const DialerPage& page);

// First name, a blank, last name: " " for an entry without names.
std::string displayName(const phonebook::PhoneEntry& entry);

// printText of as much of the text as fits between the cursor and the last
// cell of the screen, so that a very long field never scrolls the screen.
void printWithinScreen(console::Console& console, std::string_view text);

}  // namespace telidx::dialer
