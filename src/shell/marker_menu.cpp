// The bracket-marker menu shared by the main menu and the edit menu.
#include "shell/marker_menu.h"

#include <string>

#include "console/boxes.h"
#include "shell/banner.h"

namespace telidx::shell {
namespace {

using console::TrapKey;
using console::TrapResult;

// Paints the screen two menus share and runs the choice on it. Key traps drive the wait: the Up
// and Down handlers move a one-character marker and let the trap loop go on, while an Enter
// handler ends it, and the row held at that moment is the result. The screen has to be drawn
// before the menu runs, since drawing clears whatever is there, the marker included.
const std::string kMarker(1, static_cast<char>(console::glyph::kMarker));
const std::string kBlank(1, '\0');

// Disarms the six traps of a marker menu.
class TrapGuard {
  public:
    explicit TrapGuard(console::Console& console) : console_(console) {}
    TrapGuard(const TrapGuard&) = delete;
    TrapGuard& operator=(const TrapGuard&) = delete;
    // Walks the same keys that runMarkerMenu arms, so a key added there has to be added here too.
    ~TrapGuard() {
        console_.disableKeyTrap(TrapKey::up());
        console_.disableKeyTrap(TrapKey::down());
        for (const TrapKey& enter : enterTrapKeys()) console_.disableKeyTrap(enter);
    }

  private:
    console::Console& console_;
};

}  // namespace

void drawMenuScreen(console::Console& console, const MenuScreen& screen) {
    console.setColor(screen.fg, screen.bg);
    console.clearScreen();
    console::FRAME2(console, 2, screen.boxBottom, 23, 57);
    console.setColor(12, 0);
    console::FRAME3(console, 1, 24, 1, 80);
    console.setColor(screen.titleFg, 0);
    console.locate(4, 36);
    console.printLine(screen.title);
    console.locate(5, 36);
    console.printLine(std::string(9, static_cast<char>(console::glyph::kHorizontal)));
    console.setColor(screen.choiceFg, 0);
    // Choices fill consecutive rows from 7, so nine of them end on row 15, the default lastRow of
    // MarkerMenu; another number of choices needs another lastRow.
    int row = 7;
    for (const std::string_view choice : screen.choices) {
        console.locate(row++, 26);
        console.printLine(choice);
    }
    drawBanner(console);
}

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

int runMarkerMenu(console::Console& console, const MarkerMenu& menu) {
    console.locate(menu.firstRow, menu.markerColumn);
    console.setColor(menu.fg, menu.bg);
    console.printLine(kMarker);
    int selectedRow = menu.firstRow;

    // The old marker is blanked before selectedRow changes, because selectedRow is the sole record
    // of where it stands.
    const auto moveTo = [&](int row) {
        console.locate(selectedRow, menu.markerColumn);
        console.printLine(kBlank);
        selectedRow = row;
        console.locate(selectedRow, menu.markerColumn);
        console.printLine(kMarker);
    };
    console.enableKeyTrap(TrapKey::up(), [&] {
        // On row 8 Up moves to 7; on row 7, the default first row, it does nothing.
        if (selectedRow > menu.firstRow) moveTo(selectedRow - 1);
        return TrapResult::Stay;
    });
    console.enableKeyTrap(TrapKey::down(), [&] {
        if (selectedRow < menu.lastRow) moveTo(selectedRow + 1);
        return TrapResult::Stay;
    });
    for (const TrapKey& enter : enterTrapKeys()) {
        console.enableKeyTrap(enter, [] { return TrapResult::Leave; });
    }
    // The actions refer to this frame: the traps go with it, also when a
    // signal ends the wait.
    const TrapGuard guard(console);
    console.runTrapLoop();
    // The row is copied into the result before the guard disarms the traps.
    return selectedRow;
}

}  // namespace telidx::shell
