// The bytes that bring a terminal from what it shows to the next screen
// model, in the strings its capabilities give; no I/O of its own. The
// writer keeps what each terminal cell holds, the colours and attributes
// last sent and the cursor, and for each update sends the cheapest of the
// routes it can take: the changed cells written in place, the terminal's own
// scroll where the model scrolled (or the window of a terminal of 24 rows
// moved) and then the cells still changed, or a clear and the whole screen.
// Within a row it takes the shortest cursor moves, erases to the end of the
// line or by a count where that is shorter than writing blanks, and repeats
// a glyph where the terminal can.
//
// - DOS colours map to the ANSI order; with 16 or more colours 8-15 are the
//   bright colours, with 8 bright foregrounds use bold; blink where the
//   terminal has it; a terminal without colours gets the attributes alone.
// - A terminal taller than 25 rows shows the screen in its top 25 rows,
//   made its scrolling region; one of 24 rows shows the window on it that
//   console::ScreenWindow chooses.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/screen_window.h"
#include "terminal/glyph_forms.h"
#include "terminal/terminal_capabilities.h"

namespace telidx::terminal {

class ScreenWriter {
  public:
    // Both must outlive the writer.
    ScreenWriter(const TerminalCapabilities& capabilities, const GlyphForms& forms);

    // The terminal's size, at least 80 x 24: what it shows is unknown after.
    void setTerminalSize(int rows, int columns);
    // What the terminal shows is not known (a notice written over it): the
    // next update starts from a cleared screen.
    void forget() { known_ = false; }

    std::string update(const console::Screen& model);
    // Colours and character set back to the terminal's own, the scrolling
    // region to the whole terminal, for leaving it or writing over it.
    std::string reset();
    // Hides the cursor where it shows.
    std::string hideCursor();
    // The model for the terminal's normal screen once the program has left
    // it: cleared, the rows up to the last one that shows anything in their
    // colours (grey on black, and black backgrounds, as the terminal's own
    // colours, so that what follows at the shell prompt matches), then the
    // cursor at the start of the row below, shown.
    std::string finalScreen(const console::Screen& model) const;

    // The first model row the terminal shows (1, or 2 for a window of 24
    // rows moved down).
    int windowTop() const { return top_; }

    // A colour number meaning the terminal's own colour (after a reset).
    static constexpr int kOwnColour = -1;

  private:
    // The colours and attributes in effect for what the terminal writes next.
    struct Pen {
        int fg = kOwnColour;
        int bg = kOwnColour;
        bool bold = false;
        bool blink = false;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    // What one terminal cell holds: a model cell written there, or the blank
    // an erase or a scroll left in a background colour.
    struct TerminalCell {
        console::Cell written{};
        bool erased = true;
        std::int8_t erasedBg = kOwnColour;
    };
    struct Position {
        int row;  // the terminal's
        int column;
    };
    using Way = std::optional<std::string>;  // empty: not possible this way
    // On the heap: an update tries its routes on copies of the writer.
    using Cells = std::vector<TerminalCell>;
    static std::size_t index(int row, int column) {
        return static_cast<std::size_t>((row - 1) * console::Screen::kColumns + column - 1);
    }

    // The routes of an update, each on a copy of the writer.
    ScreenWriter inPlace(const console::Screen& model, int top) const;
    std::optional<ScreenWriter> scrolled(const console::Screen& model, int top, int lines) const;
    ScreenWriter cleared(const console::Screen& model, int top) const;
    void drawAll(const console::Screen& model);

    Pen penOf(const console::Cell& cell) const;
    bool shows(const TerminalCell& held, const console::Cell& wanted) const;
    int fillBackground(int bg) const;
    int mostUsedBackground(const console::Screen& model, int fromRow, int toRow) const;
    const console::Cell& modelCell(const console::Screen& model, int row, int column) const;

    void clearAll(const console::Screen& model);
    std::string regionBytes(int rows);
    bool canScroll(int lines) const;
    void scrollBy(int lines, const console::Screen& model);
    void drawRow(const console::Screen& model, int row);
    bool changed(const console::Screen& model, int row, int column) const;
    int nextChange(const console::Screen& model, int row, int column) const;
    bool cheaperToWriteOver(const console::Screen& model, int row, int from, int to) const;
    int blankRunEnd(const console::Screen& model, int row, int column) const;
    bool eraseBlanks(const console::Screen& model, int row, int column, int runEnd);
    struct BlankCosts {
        std::size_t toErase;  // the pen's change to the background
        std::size_t toWrite;  // the pen's change and the blanks
    };
    BlankCosts blankCosts(const console::Cell& blank, int count) const;
    bool erasingByCountIsShorter(const console::Screen& model, int row, int column, int lastChanged,
                                 std::size_t toErase, std::size_t toWrite) const;
    void erase(int row, int from, int to, int bg, const std::string& bytes);
    int repeatedRunEnd(const console::Screen& model, int row, int column) const;
    int writeCells(const console::Screen& model, int row, int column);
    bool isForbiddenCell(int row, int column) const;
    void writeCell(int row, int column, const console::Cell& cell);
    void eraseCells(int row, int from, int to, int bg);
    void moveTo(int row, int column);

    std::string cursorBytes(const console::Screen& model);
    std::string motion(Position to) const;
    Way verticalMotion(Position from, Position to) const;
    Way horizontalMotion(Position from, Position to) const;
    Way motionBetween(Position from, Position to) const;
    std::size_t motionSize(Position from, Position to) const;
    std::string repeatBytes(const GlyphForm& form, int count) const;
    std::string penChange(const std::optional<Pen>& from, const Pen& to) const;
    void usePen(const Pen& to);
    void useSetOf(const GlyphForm& form);
    void useBackground(int bg);
    std::string finalPen(const console::Cell& cell) const;

    // The capabilities of one parameter filled in once for each value they
    // are used with (0 to 80: a row, a column, a count or a colour), shared
    // by the copies an update weighs its routes on.
    struct Filled {
        explicit Filled(const TerminalCapabilities& capabilities);
        struct One {
            const std::string* capability;  // in the capabilities, read when first filled
            mutable std::array<std::optional<std::string>, console::Screen::kColumns + 1> values{};
            // Empty when the terminal has no such capability.
            const std::string& operator()(int value) const;
        };
        One hpa, vpa, cuf, cub, ech, setaf, setab;
    };

    const TerminalCapabilities* caps_;
    const GlyphForms* forms_;
    std::shared_ptr<const Filled> filled_;
    int terminalRows_ = console::Screen::kRows;
    int terminalColumns_ = console::Screen::kColumns;
    console::ScreenWindow window_;
    bool known_ = false;
    Cells cells_ =
        Cells(console::Screen::kRows * console::Screen::kColumns);  // by the terminal's rows
    int top_ = 1;                    // the model row of the terminal's row 1, when last drawn
    std::uint64_t scrollCount_ = 0;  // the model's, when last drawn
    std::optional<Pen> pen_;         // empty: unknown
    std::optional<Position> cursor_;
    bool cursorShown_ = true;   // until hidden: the terminal's own state is unknown
    bool lineDrawing_ = false;  // the alternate character set is selected
    bool regionSet_ = false;    // a scrolling region smaller than the terminal was set
    std::string out_;
};

}  // namespace telidx::terminal
