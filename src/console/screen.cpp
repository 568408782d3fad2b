// The screen model: printing, wrapping and scrolling happen here.
#include "console/screen.h"

#include <algorithm>

namespace telidx::console {

// Keeps the cells row by row and runs each printed byte through put, which writes at the cursor
// and only marks a wrap after column 80. The next put or lineEnd carries that wrap out, while
// clear and locate drop it. A line end on row 25 moves all rows up and fills the last with blanks
// in the colours in effect.
Screen::Screen() {
    cells_.fill(blankCell());
}

Cell Screen::blankCell() const {
    return Cell{' ', static_cast<std::uint8_t>(fg_ & 15), static_cast<std::uint8_t>(bg_ & 7),
                false};
}

void Screen::clear() {
    cells_.fill(blankCell());
    row_ = 1;
    column_ = 1;
    pendingWrap_ = false;
}

void Screen::setColor(int fg, int bg) {
    fg_ = std::clamp(fg, 0, 31);
    bg_ = std::clamp(bg, 0, 15);
}

void Screen::locate(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
    pendingWrap_ = false;
}

void Screen::scrollUp() {
    std::move(cells_.begin() + kColumns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - kColumns, cells_.end(), blankCell());
    ++scrollCount_;
}

void Screen::lineEnd() {
    // A line end uses up the pending wrap, so printLine with exactly 80 characters from column 1
    // moves down one row, not two.
    pendingWrap_ = false;
    column_ = 1;
    if (row_ == kRows) {
        scrollUp();
    } else {
        ++row_;
    }
}

void Screen::put(std::uint8_t glyph) {
    // Wrapping late lets a text fill row 25 to its last column without scrolling the screen.
    if (pendingWrap_) lineEnd();
    cells_[index(row_, column_)] = Cell{glyph, static_cast<std::uint8_t>(fg_ & 15),
                                        static_cast<std::uint8_t>(bg_ & 7), fg_ >= 16};
    if (column_ == kColumns) {
        pendingWrap_ = true;
    } else {
        ++column_;
    }
}

void Screen::printText(std::string_view text) {
    for (const char c : text) put(static_cast<std::uint8_t>(c));
}

void Screen::printLine(std::string_view text) {
    printText(text);
    lineEnd();
}

std::string Screen::textAt(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length && c <= kColumns; ++c) {
        const std::uint8_t glyph = cellAt(row, c).glyph;
        text.push_back(glyph == 0 ? ' ' : static_cast<char>(glyph));
    }
    return text;
}

std::string Screen::rowText(int row) const {
    return textAt(row, 1, kColumns);
}

}  // namespace telidx::console
