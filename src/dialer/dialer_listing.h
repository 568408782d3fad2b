// The dialer listing: the book nine entries at a time in a grid of names and
// phone numbers, a marker moved with Up and Down, Enter for the next page
// (the first again after the last), F1 to dial the marked entry, F10 back to
// the main menu.
#pragma once

#include <optional>

#include "console/console.h"
#include "dialer/modem_dialling.h"
#include "phonebook/phone_book.h"
#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::dialer {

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
screen_kit::Destination runDialer(screen_kit::ProgramState& state);
screen_kit::Destination runDialer(screen_kit::ProgramState& state, const ModemTimeouts& timeouts);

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
// The entry beside the marker, or nullopt when its row lists none.
std::optional<int> markedEntry(const DialerPage& page);

}  // namespace telidx::dialer
