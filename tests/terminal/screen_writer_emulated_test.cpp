// The screen writer proven from outside: random sequences of changes of the
// model (text in any colours, blinking, frames and line glyphs, shades,
// scrolls, the menus' marker moving, clears, a cursor for line input,
// messages on row 25, resizes) go through the writer for a terminal type,
// its bytes into libvterm, and after every step each cell libvterm shows
// must be the model's: its character, and its colours and attributes where
// the terminal type has colours. A terminal of 24 rows shows the window
// that console::ScreenWindow chooses. The randomness is seeded per case, so
// a failure repeats.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/screen_window.h"
#include "support/vterm_terminal.h"
#include "terminal/glyph_forms.h"
#include "terminal/screen_writer.h"
#include "terminal/terminal_capabilities.h"

namespace telidx::terminal {
namespace {

using testing::VtermTerminal;

using console::Cell;
using console::Screen;

constexpr std::string_view kUtf8 = "UTF-8";
constexpr std::string_view kAscii = "ANSI_X3.4-1968";  // the C locale's set
constexpr int kSteps = 400;

// DOS colour numbers 0-7 in the ANSI order of terminals.
constexpr std::array<int, 8> kAnsiOfDos{0, 4, 2, 6, 1, 5, 3, 7};

struct TerminalCase {
    const char* name;
    const char* term;
    std::string_view charset;
};

void PrintTo(const TerminalCase& c, std::ostream* out) {
    *out << c.name;
}

// What the VT100's line drawing set shows for a byte, as libvterm has it
// (its less and greater than or equal are the slanted ones).
char32_t lineDrawingCharacter(char byte) {
    constexpr std::string_view kBytes = "`afgjklmnopqrstuvwxyz{|}~";
    constexpr std::u32string_view kShown = U"◆▒°±┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│⩽⩾π≠£·";
    const std::size_t at = kBytes.find(byte);
    return at == std::string_view::npos ? static_cast<unsigned char>(byte) : kShown[at];
}

char32_t decodeUtf8(const std::string& bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return lead;
    const std::size_t length = lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t c = lead & (0x3f >> (length - 1));
    for (std::size_t k = 1; k < length && k < bytes.size(); ++k) {
        c = (c << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3f);
    }
    return c;
}

// The character the terminal shows for a glyph: its form, read as the
// terminal reads it.
char32_t shownCharacter(const GlyphForm& form, bool utf8) {
    if (utf8) return decodeUtf8(form.bytes);
    return form.lineDrawing ? lineDrawingCharacter(form.bytes[0])
                            : static_cast<unsigned char>(form.bytes[0]);
}

// The terminal type with what it draws with: its capabilities, the line
// drawing set's strings only where the forms use it (as the backend has
// them), and the glyph forms of the character set.
struct Terminal {
    TerminalCapabilities capabilities;
    GlyphForms forms;

    Terminal(const char* term, std::string_view charset)
        : capabilities(TerminalCapabilities::ofType(term)) {
        const bool lineDrawingSet = !capabilities.smacs.empty() && !capabilities.rmacs.empty();
        forms = GlyphForms(charset, lineDrawingSet ? capabilities.acsc : std::string());
        if (!forms.usesLineDrawing()) {
            capabilities.smacs.clear();
            capabilities.rmacs.clear();
            capabilities.enacs.clear();
        }
    }
};

// Random changes of the model, as the screens make them.
class ModelChanges {
  public:
    explicit ModelChanges(unsigned seed) : random_(seed) {}

    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return number(1, 100) <= percent; }

    // One to four changes, then the model is shown.
    void change(Screen& screen) {
        for (int n = number(1, 4); n > 0; --n) changeOnce(screen);
    }

  private:
    std::string text(int length) {
        // Letters and blanks mostly; code page 437's letters, lines,
        // shades and pictures, and glyph 0.
        std::string text;
        for (int i = 0; i < length; ++i) {
            const int kind = number(1, 10);
            if (kind <= 5) {
                text += static_cast<char>(number('A', 'Z'));
            } else if (kind <= 7) {
                text += ' ';
            } else if (kind == 8) {
                text += static_cast<char>(number(179, 223));
            } else if (kind == 9) {
                text += static_cast<char>(number(128, 255));
            } else {
                constexpr std::string_view kPictures("\x0f\x00\x10\x11\x18\x19\x1e\x1f", 8);
                text += kPictures[static_cast<std::size_t>(number(0, kPictures.size() - 1))];
            }
        }
        return text;
    }

    void frame(Screen& screen) {
        const bool doubled = chance(50);
        const std::string corners = doubled ? "\xc9\xbb\xc8\xbc" : "\xda\xbf\xc0\xd9";
        const char edge = doubled ? '\xcd' : '\xc4';
        const char side = doubled ? '\xba' : '\xb3';
        const int top = number(1, 20);
        const int bottom = number(top + 1, 24);
        const int left = number(1, 70);
        const int right = number(left + 1, 80);
        screen.locate(top, left);
        screen.printText(corners.substr(0, 1) + std::string(right - left - 1, edge) + corners[1]);
        screen.locate(bottom, left);
        screen.printText(corners.substr(2, 1) + std::string(right - left - 1, edge) + corners[3]);
        for (int row = top + 1; row < bottom; ++row) {
            screen.locate(row, left);
            screen.printText(std::string(1, side));
            screen.locate(row, right);
            screen.printText(std::string(1, side));
        }
    }

    void changeOnce(Screen& screen) {
        switch (number(0, 11)) {
            case 0:
                screen.setColor(number(0, 31), number(0, 15));
                break;
            case 1:
                screen.locate(number(1, 25), number(1, 80));
                screen.printText(text(number(1, 30)));
                break;
            case 2:
                screen.printLine(text(number(0, 40)));
                break;
            case 3:  // a listing's burst of lines, scrolling
                screen.locate(25, 1);
                for (int n = number(1, 8); n > 0; --n) screen.printLine(text(number(0, 60)));
                break;
            case 4:
                screen.setColor(number(0, 31), number(0, 8));
                screen.clear();
                break;
            case 5:
                frame(screen);
                break;
            case 6: {  // the marker moves a row
                const int row = number(2, 23);
                const int column = number(1, 80);
                screen.locate(row, column);
                screen.printText(" ");
                screen.locate(row + 1, column);
                screen.printText("\x0f");
                break;
            }
            case 7:  // line input shows the cursor; other waits hide it
                screen.setCursorVisible(chance(40));
                screen.locate(number(1, 25), number(1, 80));
                break;
            case 8:  // a message on the last row
                screen.locate(25, number(1, 40));
                screen.printText(text(number(1, 40)));
                break;
            case 9:
                screen.locate(number(1, 25), number(1, 80));
                screen.printText(std::string(static_cast<std::size_t>(number(1, 80)), ' '));
                break;
            case 10:
                screen.locate(number(1, 25), number(1, 80));
                screen.printText(std::string(static_cast<std::size_t>(number(1, 80)), '\xb0'));
                break;
            default: {  // the end of a row blanked, as a prompt that is redrawn
                const int column = number(1, 80);
                screen.locate(number(1, 25), column);
                const std::string typed = text(number(0, 10));
                screen.printText(typed +
                                 std::string(static_cast<std::size_t>(std::max(
                                                 0, 81 - column - static_cast<int>(typed.size()))),
                                             ' '));
                break;
            }
        }
    }

    std::mt19937 random_;
};

class WriterOnEmulatorTest : public ::testing::TestWithParam<TerminalCase> {
  protected:
    // Empty when the emulator shows the model; else where and what differs.
    std::string difference(const VtermTerminal& shown, const Screen& model, int top, int rows,
                           int columns) const {
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= Screen::kColumns; ++column) {
                if (row == rows && column == columns && terminal_.capabilities.autoMargin &&
                    !terminal_.capabilities.eatsNewline) {
                    continue;  // no terminal of this type can write its last cell
                }
                const Cell& cell = model.cellAt(row + top - 1, column);
                const std::string wrong = cellDifference(shown.at(row, column), cell);
                if (!wrong.empty()) {
                    return "terminal row " + std::to_string(row) + " column " +
                           std::to_string(column) + " (model row " + std::to_string(row + top - 1) +
                           "): " + wrong;
                }
            }
        }
        return {};
    }

    std::string cellDifference(const VtermTerminal::Shown& shown, const Cell& cell) const {
        const bool utf8 = GetParam().charset == kUtf8;
        const char32_t character = shownCharacter(terminal_.forms[cell.glyph], utf8);
        const bool blank = character == U' ';
        if (shown.character != character) {
            return "shows U+" + std::to_string(shown.character) + ", the model's glyph " +
                   std::to_string(cell.glyph) + " is U+" + std::to_string(character);
        }
        const int colours = terminal_.capabilities.colours;
        const bool bright = cell.fg >= 8;
        const bool bold = colours < 16 && bright;
        if (!blank && (shown.bold != bold || shown.blink != cell.blink)) {
            return "bold " + std::to_string(shown.bold) + " blink " + std::to_string(shown.blink) +
                   ", the model's fg " + std::to_string(cell.fg) + " blink " +
                   std::to_string(cell.blink);
        }
        if (colours == 0) return {};
        const int bg = kAnsiOfDos[cell.bg & 7];
        const int fg = kAnsiOfDos[cell.fg & 7] + (colours >= 16 && bright ? 8 : 0);
        if (shown.bg != bg || (!blank && shown.fg != fg)) {
            return "fg " + std::to_string(shown.fg) + " bg " + std::to_string(shown.bg) +
                   ", the model's fg " + std::to_string(cell.fg) + " bg " +
                   std::to_string(cell.bg) + " (terminal colours " + std::to_string(fg) + " on " +
                   std::to_string(bg) + ")";
        }
        return {};
    }

    Terminal terminal_{GetParam().term, GetParam().charset};
};

TEST_P(WriterOnEmulatorTest, EveryCellShowsTheModelAfterEveryStep) {
    const bool utf8 = GetParam().charset == kUtf8;
    ModelChanges changes(std::hash<std::string>{}(GetParam().name) & 0xffff);
    int rows = 25;
    int columns = 80;
    ScreenWriter writer(terminal_.capabilities, terminal_.forms);
    writer.setTerminalSize(rows, columns);
    console::ScreenWindow window(rows);
    VtermTerminal shown(rows, columns, utf8);
    // What the backend sends first: the line drawing set made the second set.
    shown.feed(terminal_.capabilities.enacs);
    Screen model;
    for (int step = 1; step <= kSteps; ++step) {
        if (step % 50 == 0) {  // a resize: taller, 24 rows, wider, back
            constexpr std::array<std::array<int, 2>, 4> kSizes{
                {{24, 80}, {30, 100}, {24, 90}, {25, 80}}};
            const auto [newRows, newColumns] = kSizes[static_cast<std::size_t>(step / 50 % 4)];
            rows = newRows;
            columns = newColumns;
            writer.setTerminalSize(rows, columns);
            window.resize(rows);
            shown.resize(rows, columns);
        }
        changes.change(model);
        const std::string bytes = writer.update(model);
        shown.feed(bytes);
        const int top = window.follow(model);
        ASSERT_EQ(writer.windowTop(), top) << "step " << step;
        const int shownRows = std::min(rows, Screen::kRows);
        ASSERT_EQ(difference(shown, model, top, shownRows, columns), "")
            << "step " << step << ", after " << ::testing::PrintToString(bytes);
        if (model.cursorVisible()) {
            const VtermTerminal::Cursor cursor = shown.cursor();
            EXPECT_EQ(cursor.row, model.cursorRow() - top + 1) << "step " << step;
            EXPECT_EQ(cursor.column, model.cursorColumn()) << "step " << step;
        }
    }
}

// Every terminal type of the table in a UTF-8 locale; in the C locale's
// ASCII those whose line drawing set libvterm reads (the ANSI terminal's
// is the PC's own font).
const std::vector<TerminalCase> kTerminalCases{
    {"xterm", "xterm", kUtf8},
    {"xterm_256color", "xterm-256color", kUtf8},
    {"tmux_256color", "tmux-256color", kUtf8},
    {"screen", "screen", kUtf8},
    {"screen_256color", "screen-256color", kUtf8},
    {"linux", "linux", kUtf8},
    {"vt220", "vt220", kUtf8},
    {"vt100", "vt100", kUtf8},
    {"rxvt_unicode", "rxvt-unicode", kUtf8},
    {"putty", "putty", kUtf8},
    {"ansi", "ansi", kUtf8},
    {"xterm_in_ascii", "xterm", kAscii},
    {"tmux_256color_in_ascii", "tmux-256color", kAscii},
    {"screen_in_ascii", "screen", kAscii},
    {"linux_in_ascii", "linux", kAscii},
    {"vt220_in_ascii", "vt220", kAscii},
    {"vt100_in_ascii", "vt100", kAscii},
    {"rxvt_unicode_in_ascii", "rxvt-unicode", kAscii},
    {"putty_in_ascii", "putty", kAscii},
};

INSTANTIATE_TEST_SUITE_P(TerminalTypes, WriterOnEmulatorTest, ::testing::ValuesIn(kTerminalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telidx::terminal
