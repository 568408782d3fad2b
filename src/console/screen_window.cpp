// The window of a terminal of 24 rows on the screen.
#include "console/screen_window.h"

#include <algorithm>

namespace telidx::console {

void ScreenWindow::resize(int terminalRows) {
    rows_ = std::min(terminalRows, Screen::kRows);
    if (rows_ == Screen::kRows) top_ = 1;
    seen_ = false;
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

// The cursor of line input decides first; then text on row 25 that is new
// (written there, or scrolled up into it) brings it into view, and text new
// on row 1 alone takes the window back up. Otherwise the window stays.
int ScreenWindow::chooseTop(const Screen& screen, const Row& first, const Row& last) const {
    if (screen.cursorVisible() && screen.cursorRow() == Screen::kRows) return 2;
    if (screen.cursorVisible() && screen.cursorRow() == 1) return 1;
    if (isBlankRow(last)) return 1;
    const bool lastIsNew = !seen_ || screen.scrollCount() != scrollCount_ || last != last_;
    if (lastIsNew) return 2;
    if (first != first_) return 1;
    return top_;
}

int ScreenWindow::follow(const Screen& screen) {
    const Row first = rowOf(screen, 1);
    const Row last = rowOf(screen, Screen::kRows);
    if (rows_ < Screen::kRows) top_ = chooseTop(screen, first, last);
    first_ = first;
    last_ = last;
    scrollCount_ = screen.scrollCount();
    seen_ = true;
    return top_;
}

}  // namespace telidx::console
