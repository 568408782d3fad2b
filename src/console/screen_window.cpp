// The window of a terminal of 24 rows on the screen.
#include "console/screen_window.h"

#include <algorithm>

namespace telidx::console {

void ScreenWindow::resize(int terminalRows) {
    rows_ = std::min(terminalRows, Screen::kRows);
}

ScreenWindow::Row ScreenWindow::rowOf(const Screen& screen, int row) {
    Row cells;
    for (int column = 1; column <= Screen::kColumns; ++column) {
        cells[static_cast<std::size_t>(column - 1)] = screen.cellAt(row, column);
    }
    return cells;
}

bool ScreenWindow::isBlankRow(const Row& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const Cell& cell) { return cell.glyph == 0 || cell.glyph == ' '; });
}

// The cursor of line input decides first; then a screen that scrolled with
// the cursor left on row 25 (a listing going on) shows row 25. A screen
// whose first and last rows are as they were keeps its window (a listing's
// pause, a marker moving); else new text on row 25 brings it into view,
// and a blank row 25 or new text on row 1 alone takes the window back up.
int ScreenWindow::chooseTop(const Screen& screen, const Row& first, const Row& last) const {
    if (screen.cursorVisible() && screen.cursorRow() == Screen::kRows) return 2;
    if (screen.cursorVisible() && screen.cursorRow() == 1) return 1;
    const bool scrolled = seen_ && screen.scrollCount() != scrollCount_;
    if (scrolled && screen.cursorRow() == Screen::kRows) return 2;
    if (!scrolled && first == first_ && last == last_) return windowOf24_;
    if (isBlankRow(last)) return 1;
    if (scrolled || last != last_) return 2;
    return 1;
}

int ScreenWindow::follow(const Screen& screen) {
    const Row first = rowOf(screen, 1);
    const Row last = rowOf(screen, Screen::kRows);
    windowOf24_ = chooseTop(screen, first, last);
    first_ = first;
    last_ = last;
    scrollCount_ = screen.scrollCount();
    seen_ = true;
    return top();
}

}  // namespace telidx::console
