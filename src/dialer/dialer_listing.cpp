// The dialer listing screen: drawing a page of the grid and waiting for the
// keys of its eight traps. runDialer loops between the page and dialling, so
// no screen calls the next one and memory stays flat however many rounds.
#include "dialer/dialer_listing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/boxes.h"
#include "screen_kit/clipped_text.h"
#include "screen_kit/entry_display.h"
#include "screen_kit/marker_menu.h"

namespace telidx::dialer {

namespace {

using console::Console;
using console::TrapKey;
using console::TrapResult;

// Shows a page of the book and turns the key that ends it into a choice, which the outer loop acts
// on. A DialerPage carries the state between the two: the positions listed and the marker's row,
// from which the entry to dial is worked out. The grid is drawn first, then headings, marker and
// entries, with the colours set anew between these steps because the last ones stay in effect.
// Entries stand on even rows, the rules between them on odd ones.
constexpr int kGridTop = 1;
constexpr int kGridBottom = 23;
constexpr int kGridLeft = 2;
constexpr int kGridRight = 79;
constexpr int kTableTop = 3;
constexpr int kNameSeparator = 6;
constexpr int kPhoneSeparator = 45;

struct Heading {
    int row;
    int column;
    int fg;
    int bg;
    std::string_view text;
};

// In drawing order: " F10 to exit to main " covers the end of " NAME ...".
constexpr std::array<Heading, 7> kHeadings{{
    {2, 32, 11, 5, "PHONE BOOK LISTINGS"},
    {2, 3, 10, 4, " press enter for more        "},
    {2, 51, 10, 4, "    press F1 to dial number "},
    {4, 3, 9, 1, "   "},
    {4, 7, 9, 1, " NAME               "},
    {4, 24, 10, 4, " F10 to exit to main "},
    {4, 46, 9, 1, " PHONE NUMBER                    "},
}};

std::string glyphText(std::uint8_t glyph) {
    return std::string(1, static_cast<char>(glyph));
}

void putGlyph(Console& console, int row, int column, std::uint8_t glyph) {
    console.locate(row, column);
    console.printText(glyphText(glyph));
}

void drawJunctions(Console& console) {
    // The rules lie on rows 3, 5, ..., 21, and each meets both sides in a tee. Row 23 is the
    // bottom border and has tees only at the two separators.
    for (int row = kTableTop; row <= kGridBottom - 2; row += 2) {
        putGlyph(console, row, kGridLeft, console::glyph::kTeeRight);
        putGlyph(console, row, kGridRight, console::glyph::kTeeLeft);
    }
    putGlyph(console, kTableTop, kNameSeparator, console::glyph::kTeeDown);
    putGlyph(console, kTableTop, kPhoneSeparator, console::glyph::kTeeDown);
    for (int row = kTableTop + 2; row <= kGridBottom - 2; row += 2) {
        putGlyph(console, row, kNameSeparator, console::glyph::kCross);
        putGlyph(console, row, kPhoneSeparator, console::glyph::kCross);
    }
    putGlyph(console, kGridBottom, kNameSeparator, console::glyph::kTeeUp);
    putGlyph(console, kGridBottom, kPhoneSeparator, console::glyph::kTeeUp);
}

// The second frame is there for its sides, which are the separators at columns 6 and 45. The
// junctions come last because they replace the single cells where rules and frames meet; drawn
// earlier, they would be overwritten.
void drawGrid(Console& console) {
    console::drawFrame(console, console::FrameStyle::SingleLine, kGridTop, kGridBottom, kGridLeft,
                       kGridRight);
    console::drawFrame(console, console::FrameStyle::SingleLine, kTableTop, kGridBottom,
                       kNameSeparator, kPhoneSeparator);
    console::drawRule(console, kTableTop, kGridLeft - 1, kGridRight, console::glyph::kHorizontal);
    for (int row = kTableTop + 2; row <= kGridBottom - 2; row += 2) {
        console::drawRule(console, row, kGridLeft, kGridRight, console::glyph::kHorizontal);
    }
    drawJunctions(console);
}

void drawHeadings(Console& console) {
    for (const Heading& heading : kHeadings) {
        console.setColor(heading.fg, heading.bg);
        console.locate(heading.row, heading.column);
        console.printText(heading.text);
    }
}

// On the page that starts at entry 10, entry 12 stands on row 6 + 2 * 2 = 10. markedPosition is
// the inverse, so a change of row spacing must be made in both.
int tableRowOf(const DialerPage& page, int position) {
    return kFirstMarkerRow + 2 * (position - page.firstEntry);
}

void drawEntries(Console& console, const phonebook::PhoneBook& book, const DialerPage& page) {
    for (int position = page.firstEntry; position <= page.lastEntry; ++position) {
        const phonebook::PhoneEntry& entry = book.entry(position);
        const int row = tableRowOf(page, position);
        console.locate(row, kNameColumn);
        screen_kit::printWithinScreen(console, screen_kit::displayName(entry));
        console.locate(row, kPhoneColumn);
        screen_kit::printWithinScreen(console, entry.phoneNumber);
    }
}

constexpr screen_kit::MarkerRows kMarkerRows{kFirstMarkerRow, kLastMarkerRow, 2, kMarkerColumn};

void drawGridAndHeadings(Console& console) {
    // Set before the clearing so that the screen is cleared, and the grid drawn, in 14 on 0; the
    // headings then bring their own colours.
    console.setColor(14, 0);
    console.clearScreen();
    drawGrid(console);
    drawHeadings(console);
}

// The page's entries, drawn after the marker; the marker's colour (6 on 0)
// is in effect again afterwards, for its moves.
void drawPageEntries(Console& console, const phonebook::PhoneBook& book, const DialerPage& page) {
    console.setColor(4, 0);
    drawEntries(console, book, page);
    console.setColor(6, 0);
}

}  // namespace

// An empty book gives the range 1 to 0: drawEntries then draws nothing and markedEntry finds no
// entry.
DialerPage firstDialerPage(const phonebook::PhoneBook& book) {
    return {1, std::min(kEntriesPerPage, book.entryCount()), kFirstMarkerRow};
}

// With 23 entries, the page after 10 to 18 is 19 to 23, its end cut to the book's count.
DialerPage nextDialerPage(const DialerPage& page, const phonebook::PhoneBook& book) {
    const int first = page.firstEntry + kEntriesPerPage;
    return {first, std::min(first + kEntriesPerPage - 1, book.entryCount()), kFirstMarkerRow};
}

int markedPosition(const DialerPage& page) {
    return page.firstEntry + (page.markerRow - kFirstMarkerRow) / 2;
}

// The marker's rows do not depend on how many entries are listed. On a page of 19 to 23, row 16
// gives 19 + 10 / 2 = 24, which is above the last entry, so there is nothing to dial.
std::optional<int> markedEntry(const DialerPage& page) {
    const int position = markedPosition(page);
    if (position > page.lastEntry) return std::nullopt;
    return position;
}

PageChoice showDialerPage(Console& console, const phonebook::PhoneBook& book, DialerPage& page) {
    drawGridAndHeadings(console);
    console.setColor(6, 0);
    screen_kit::Marker marker(console, kMarkerRows);
    page.markerRow = marker.row();
    drawPageEntries(console, book, page);

    // Declared before the traps, so it outlives the handlers that write to it by reference.
    PageChoice choice = PageChoice::Leave;
    // Makes the handler of a key that ends the page: it records the choice, then ends the trap
    // loop. TrapResult::Leave stops only that loop; the recorded choice decides what runDialer
    // does next.
    const auto leaveWith = [&choice](PageChoice chosen) {
        return [&choice, chosen] {
            choice = chosen;
            return TrapResult::Leave;
        };
    };
    // Measured against the end of a full page: with 18 entries the second page asks 18 > 18, which
    // is false, so Enter returns to the first page instead of showing an empty one.
    const bool entriesFollow = book.entryCount() > page.firstEntry + kEntriesPerPage - 1;

    console::ArmedTraps traps(console);
    traps.arm(TrapKey::function(1), leaveWith(PageChoice::Dial));
    traps.arm(TrapKey::function(10), leaveWith(PageChoice::Leave));
    marker.armMoves(traps);
    for (const TrapKey& enter : screen_kit::enterTrapKeys()) {
        traps.arm(enter, leaveWith(entriesFollow ? PageChoice::NextPage : PageChoice::FirstPage));
    }
    console.runTrapLoop();
    // The moves change only the marker, so its row is copied back here; markedEntry reads it when
    // F1 ended the page.
    page.markerRow = marker.row();
    return choice;
}

screen_kit::Destination runDialer(screen_kit::ProgramState& state) {
    return runDialer(state, {});
}

screen_kit::Destination runDialer(screen_kit::ProgramState& state, const ModemTimeouts& timeouts) {
    DialerPage page = firstDialerPage(state.book);
    for (;;) {
        // Each pass draws the whole page again, which also restores the screen after dialling has
        // drawn over it. The same page then comes back, with the marker on its first row.
        switch (showDialerPage(state.console, state.book, page)) {
            case PageChoice::NextPage:
                page = nextDialerPage(page, state.book);
                break;
            case PageChoice::FirstPage:
                page = firstDialerPage(state.book);
                break;
            case PageChoice::Dial:
                dialSelected(state, markedEntry(page), timeouts);
                break;
            case PageChoice::Leave:
                // The one way out of the loop: the breaks above leave only the switch.
                return screen_kit::Destination::MainMenu;
        }
    }
}

}  // namespace telidx::dialer
