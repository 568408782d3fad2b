// Clipped printing.
#include "screen_kit/clipped_text.h"

#include <algorithm>

namespace telidx::screen_kit {

// Counts the cells left from the cursor on and prints at most that many characters. With a wrap
// pending only the rows below count; otherwise the cursor's own cell does too, hence the + 1.
void printWithinScreen(console::Console& console, std::string_view text) {
    using console::Screen;
    const Screen& screen = console.screen();
    const int rowsBelow = Screen::kRows - screen.cursorRow();
    const int cellsLeft = screen.pendingWrap() ? rowsBelow * Screen::kColumns
                                               : rowsBelow * Screen::kColumns + Screen::kColumns -
                                                     screen.cursorColumn() + 1;
    console.printText(text.substr(0, static_cast<std::size_t>(std::max(cellsLeft, 0))));
}

}  // namespace telidx::screen_kit
