// The 80x25 text screen as a plain value: cells of code page 437 glyphs and
// DOS colours, a cursor and the colours in effect. Printing, wrapping at
// column 80 and scrolling on row 25 all happen here; a terminal backend only
// shows the result.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telidx::console {

struct Cell {
    std::uint8_t glyph = ' ';  // code page 437; 0 shows as a blank
    std::uint8_t fg = 7;       // 0-15
    std::uint8_t bg = 0;       // 0-7
    bool blink = false;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
  public:
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;

    Screen();

    // Fills every cell with a blank in the colours in effect; cursor to 1, 1.
    void clear();
    // fg 0-31 (16-31 blink as fg - 16), bg 0-15 (8-15 show as bg - 8).
    void setColor(int fg, int bg);
    // 1-based; values outside the screen are clamped to it.
    void locate(int row, int column);
    // Writes the bytes at the cursor, wrapping at column 80 and scrolling
    // when a byte is written past the end of row 25.
    void printText(std::string_view text);
    // printText, then a line end.
    void printLine(std::string_view text);
    // Cursor to column 1 of the next row; on row 25 the screen scrolls.
    void lineEnd();

    int cursorRow() const { return row_; }
    // 1-80. After a text that ended exactly in column 80 this is 80 and
    // pendingWrap() is true: the next byte goes to the next row.
    int cursorColumn() const { return pendingWrap_ ? kColumns : column_; }
    bool pendingWrap() const { return pendingWrap_; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }

    // The colours as last given to setColor (fg 0-31, bg 0-15).
    int foreground() const { return fg_; }
    int background() const { return bg_; }

    const Cell& cellAt(int row, int column) const { return cells_[index(row, column)]; }
    // The glyphs of a row (80 bytes, glyph 0 given as a blank).
    std::string rowText(int row) const;
    // length glyphs from (row, column) on the same row, glyph 0 as a blank.
    std::string textAt(int row, int column, int length) const;
    // How many times the screen has scrolled since it was made; lets line
    // input follow its text when the screen moves under it.
    std::uint64_t scrollCount() const { return scrollCount_; }

    friend bool operator==(const Screen&, const Screen&) = default;

  private:
    static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
    Cell blankCell() const;
    void put(std::uint8_t glyph);
    void scrollUp();

    std::array<Cell, kRows * kColumns> cells_{};
    int row_ = 1;
    int column_ = 1;
    bool pendingWrap_ = false;
    bool cursorVisible_ = false;
    int fg_ = 7;
    int bg_ = 0;
    std::uint64_t scrollCount_ = 0;
};

}  // namespace telidx::console
