// The bracket-marker menu: the marker (character 15) between the brackets of
// "[ ]" moves with Up and Down over the menu's rows, without wrapping, and
// any of the four Enter traps chooses. A menu is a table of choices, each a
// label and the screen it starts, so a row and its screen are one line of
// the table. Used by the main menu and the edit menu; the dialer listing
// moves its marker the same way and uses the same Enter trap keys.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "console/console.h"
#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::screen_kit {

// A screen: runs to its end and says where to go next.
using ScreenFunction = Destination (*)(ProgramState&);

struct MenuChoice {
    std::string_view label;  // "[ ] START NEW PHONE BOOK"
    ScreenFunction screen;
};

// A screen that only leads on to a destination (a menu row that opens
// another menu).
template <Destination destination>
Destination goTo(ProgramState&) {
    return destination;
}

// How a menu looks. The screen both menus share: cleared, a double-line box
// over columns 23-57 from row 2, the shaded border, the title underlined at
// (4, 36), the choices one per row from row 7 at column 26, then the banner;
// the marker in its own colours in column 27.
struct MenuLook {
    int fg = 2;  // the clear and the box
    int bg = 0;
    int boxBottom = 17;
    std::string_view title;
    int titleFg = 5;
    int choiceFg = 10;
    int markerFg = 13;
    int markerBg = 0;
};

struct Menu {
    MenuLook look;
    std::span<const MenuChoice> choices;  // one per row from row 7
};

inline constexpr int kFirstChoiceRow = 7;
inline constexpr int kMarkerColumn = 27;

// The rows a marker moves over, one column of them: first, first + step, ...,
// up to last.
struct MarkerRows {
    int first;
    int last;
    int step;
    int column;
};

// A marker (character 15) moved up and down its rows with Up and Down,
// without wrapping, leaving character 0 (a blank) behind; written in the
// colours in effect at each move. The menus and the dialer listing move
// theirs with it.
class Marker {
  public:
    // Shows the marker on the first row.
    Marker(console::Console& console, MarkerRows rows);
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;

    int row() const { return row_; }
    // Arms Up and Down to move the marker a step; they keep the loop going.
    // The traps refer to this marker: it must outlive them.
    void armMoves(console::ArmedTraps& traps);

  private:
    void moveTo(int row);

    console::Console& console_;
    MarkerRows rows_;
    int row_;
};

// Draws the menu and runs its marker until Enter. Returns the index of the
// chosen choice (0 for the first row) with all six traps disarmed; the
// marker colour is in effect and the menu still on the screen.
std::size_t chooseFromMenu(console::Console& console, const Menu& menu);

// chooseFromMenu, then the chosen choice's screen. Returns where that
// screen leads.
Destination runMenu(ProgramState& state, const Menu& menu);

// The user trap keys that make Enter choose whatever the state of Caps Lock
// and Num Lock: scan code 28 with flags 0, 64, 32 and 96.
const std::array<console::TrapKey, 4>& enterTrapKeys();

}  // namespace telidx::screen_kit
