// Which rows of the 80x25 screen a terminal of 24 rows shows: rows 1-24
// while nothing needs row 25, rows 2-25 while the cursor or newly written
// text is on row 25 (a listing that scrolls with the cursor on its last
// row, a prompt or a message on the last row). A terminal of 25 rows or more shows them all. The
// window is chosen anew each time the screen is shown, from what changed since the last time.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen.h"

namespace telidx::console {

class ScreenWindow {
  public:
    // terminalRows: the terminal's (at least 24).
    explicit ScreenWindow(int terminalRows = Screen::kRows) { resize(terminalRows); }

    void resize(int terminalRows);
    // The window for `screen`, about to be shown; returns its first row.
    int follow(const Screen& screen);

    // The first screen row shown (1 or 2) and how many are shown (24 or 25).
    int top() const { return rows_ < Screen::kRows ? windowOf24_ : 1; }
    int rows() const { return rows_; }
    // The screen row that the terminal's row shows.
    int screenRow(int terminalRow) const { return terminalRow + top() - 1; }

  private:
    using Row = std::array<Cell, Screen::kColumns>;
    static Row rowOf(const Screen& screen, int row);
    static bool isBlankRow(const Row& row);
    int chooseTop(const Screen& screen, const Row& first, const Row& last) const;

    int rows_ = Screen::kRows;
    int windowOf24_ = 1;  // the first row a terminal of 24 rows shows
    bool seen_ = false;   // a screen was followed
    Row first_{};         // rows 1 and 25 as last followed
    Row last_{};
    std::uint64_t scrollCount_ = 0;
};

}  // namespace telidx::console
