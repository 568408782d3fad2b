// The bracket-marker menu shared by the main menu and the edit menu, and the
// marker it moves, which the dialer listing moves too.
#include "screen_kit/marker_menu.h"

#include <string>

#include "console/boxes.h"
#include "screen_kit/banner.h"

namespace telidx::screen_kit {
namespace {

using console::TrapKey;
using console::TrapResult;

const std::string kMarker(1, static_cast<char>(console::glyph::kMarker));
// One character of code 0, not an empty string: moveTo prints it over the marker to wipe it.
const std::string kBlank(1, '\0');

// The menu screen with the choices' labels.
void drawMenuScreen(console::Console& console, const MenuLook& look,
                    std::span<const MenuChoice> choices) {
    console.setColor(look.fg, look.bg);
    console.clearScreen();
    console::drawFrame(console, console::FrameStyle::DoubleLine, 2, look.boxBottom, 23, 57);
    console.setColor(12, 0);
    console::drawFrame(console, console::FrameStyle::LightShade, 1, 24, 1, 80);
    console.setColor(look.titleFg, 0);
    console.locate(4, 36);
    console.printLine(look.title);
    console.locate(5, 36);
    console.printLine(std::string(9, static_cast<char>(console::glyph::kHorizontal)));
    console.setColor(look.choiceFg, 0);
    // Labels take consecutive rows from kFirstChoiceRow. runMarker relies on this when it steps by
    // 1 and turns a row back into an index.
    int row = kFirstChoiceRow;
    for (const MenuChoice& choice : choices) {
        console.locate(row++, 26);
        console.printLine(choice.label);
    }
    drawBanner(console);
}

}  // namespace

// Enter once for each combination of the two lock flags: none, Caps Lock, Num Lock, both. A caller
// has to arm all four to cover each state.
const std::array<TrapKey, 4>& enterTrapKeys() {
    using console::lockflag::kCapsLock;
    using console::lockflag::kNumLock;
    static const std::array<TrapKey, 4> keys{
        TrapKey::user(0, console::scan::kEnter),
        TrapKey::user(kCapsLock, console::scan::kEnter),
        TrapKey::user(kNumLock, console::scan::kEnter),
        TrapKey::user(kCapsLock | kNumLock, console::scan::kEnter),
    };
    return keys;
}

// The marker is printed on construction, so the screen has to be drawn and the marker's colour set
// before.
Marker::Marker(console::Console& console, MarkerRows rows)
    : console_(console), rows_(rows), row_(rows.first) {
    console_.locate(row_, rows_.column);
    console_.printLine(kMarker);
}

// The old cell is wiped before row_ changes, as row_ is the only record of where the marker
// stands. The row is not range-checked here; the handlers in armMoves do that.
void Marker::moveTo(int row) {
    console_.locate(row_, rows_.column);
    console_.printLine(kBlank);
    row_ = row;
    console_.locate(row_, rows_.column);
    console_.printLine(kMarker);
}

// The handlers capture this, so the Marker must stay in place while they can run. A step that
// would pass rows_.first or rows_.last is ignored: the marker stops at the ends and does not wrap
// round.
void Marker::armMoves(console::ArmedTraps& traps) {
    traps.arm(TrapKey::up(), [this] {
        if (row_ - rows_.step >= rows_.first) moveTo(row_ - rows_.step);
        return TrapResult::Stay;
    });
    traps.arm(TrapKey::down(), [this] {
        if (row_ + rows_.step <= rows_.last) moveTo(row_ + rows_.step);
        return TrapResult::Stay;
    });
}

namespace {

// Draws the marker on the first row, arms the Up, Down and four Enter
// traps, and waits. Returns the index of the chosen row.
std::size_t runMarker(console::Console& console, const MenuLook& look, std::size_t rowCount) {
    const int lastRow = kFirstChoiceRow + static_cast<int>(rowCount) - 1;
    console.setColor(look.markerFg, look.markerBg);
    // Declared before traps, so it is destroyed after them and outlives the object its handlers
    // are armed on.
    Marker marker(console, {kFirstChoiceRow, lastRow, 1, kMarkerColumn});
    console::ArmedTraps traps(console);
    marker.armMoves(traps);
    // Enter ends the trap loop with Leave, while the Up and Down handlers return Stay; the
    // marker's row then is the choice.
    for (const TrapKey& enter : enterTrapKeys()) {
        traps.arm(enter, [] { return TrapResult::Leave; });
    }
    console.runTrapLoop();
    return static_cast<std::size_t>(marker.row() - kFirstChoiceRow);
}

}  // namespace

// The menu needs at least one choice, since Enter yields index 0 even without rows.
std::size_t chooseFromMenu(console::Console& console, const Menu& menu) {
    drawMenuScreen(console, menu.look, menu.choices);
    return runMarker(console, menu.look, menu.choices.size());
}

// The marker and its traps are gone before the chosen screen starts, as chooseFromMenu has
// returned by then. The screen's Destination is passed on unchanged.
Destination runMenu(ProgramState& state, const Menu& menu) {
    return menu.choices[chooseFromMenu(state.console, menu)].screen(state);
}

}  // namespace telidx::screen_kit
