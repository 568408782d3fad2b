// The window a terminal of 24 rows shows on the screen, step by step: each
// step changes the screen and shows it, and the window must then start on
// the row given.
#include "console/screen_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace telidx::console {
namespace {

// The steps of a case share one Screen and one ScreenWindow, so each step builds on what earlier
// steps left there. The value in top is the screen row, counted from 1, that the window's first
// row must show.
struct Step {
    const char* what;
    std::function<void(Screen&)> change;
    int top;
    int resizeTo = 0;  // the terminal's rows from this step on, 0: as they were
};

struct WindowCase {
    const char* name;
    int terminalRows;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the case.
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

void writeAt(Screen& screen, int row, const std::string& text) {
    screen.locate(row, 1);
    screen.printText(text);
}

// The clear matters: it removes text left on row 25. Rows 1 and 24 then both fit a window of 24
// rows that starts on row 1.
const auto menu = [](Screen& s) {
    s.clear();
    writeAt(s, 1, "FRAME TOP");
    writeAt(s, 24, "FRAME BOTTOM");
};
// To show row 25, a window of 24 rows must start on row 25 - 24 + 1 = 2, which hides row 1.
const auto messageOnRow25 = [](Screen& s) { writeAt(s, 25, "PRESS ANY KEY"); };
// Following an unchanged screen again must leave the window where it was.
const auto nothing = [](Screen&) {};

const std::vector<WindowCase> kCases{
    {"a_terminal_of_25_rows_shows_them_all", 25, {{"text on row 25", messageOnRow25, 1}}},
    {"a_menu_keeps_to_rows_1_to_24", 24, {{"the menu", menu, 1}, {"again", nothing, 1}}},
    {"a_message_on_row_25_brings_it_into_view_and_keeps_it",
     24,
     {{"the menu", menu, 1}, {"the message", messageOnRow25, 2}, {"again", nothing, 2}}},
    {"the_next_screen_without_row_25_goes_back_up",
     24,
     {{"the message", messageOnRow25, 2}, {"a cleared menu", menu, 1}}},
    {"a_prompt_on_row_25_follows_the_cursor",
     24,
     {{"the menu", menu, 1},
      {"line input on row 25",
       [](Screen& s) {
           // No text is written here, so the visible cursor alone must bring row 25 into view.
           s.locate(25, 10);
           s.setCursorVisible(true);
       },
       2}}},
    {"line_input_on_row_1_shows_row_1_over_old_text_on_row_25",
     24,
     {{"the message", messageOnRow25, 2},
      {"line input on row 1",
       [](Screen& s) {
           // The message still stands on row 25, so the visible cursor has to count for more than
           // old text.
           s.locate(1, 1);
           s.setCursorVisible(true);
       },
       1}}},
    {"a_listing_that_scrolls_with_the_cursor_on_row_25",
     24,
     {{"the menu", menu, 1},
      {"lines to the bottom and past it",
       [](Screen& s) {
           s.clear();
           // Thirty lines are more than the 25 rows, so the screen scrolls while printing.
           for (int line = 1; line <= 30; ++line) s.printLine("LINE " + std::to_string(line));
       },
       2},
      {"the pause", nothing, 2}}},
    {"a_resize_to_25_rows_shows_them_all_and_one_back_the_window_it_had",
     24,
     {{"the menu", menu, 1},
      {"a listing",
       [](Screen& s) {
           for (int line = 1; line <= 30; ++line) s.printLine("LINE");
       },
       2},
      {"25 rows", nothing, 1, 25},
      {"24 rows", nothing, 2, 24}}},
    {"new_text_on_row_1_alone_takes_the_window_up",
     24,
     {{"the message", messageOnRow25, 2},
      {"a title on row 1", [](Screen& s) { writeAt(s, 1, "TITLE"); }, 1}}},
};

class ScreenWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ScreenWindowTest, TheWindowStartsOnTheRowEachStepNeeds) {
    ScreenWindow window(GetParam().terminalRows);
    Screen screen;
    for (const Step& step : GetParam().steps) {
        // The resize comes before the change and the follow, so the step's expected row is already
        // for the new height.
        if (step.resizeTo != 0) window.resize(step.resizeTo);
        step.change(screen);
        EXPECT_EQ(window.follow(screen), step.top) << step.what;
        // screenRow takes no screen and answers from what the window keeps, so it is asked after
        // follow and must agree with it.
        EXPECT_EQ(window.screenRow(1), step.top) << step.what;
    }
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Steps, ScreenWindowTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telidx::console
