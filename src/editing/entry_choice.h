// The choice of an existing entry by number that deleting and changing
// share: a first prompt where 0 asks for the listing, a second prompt after
// the listing and after every number that names no entry.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "screen_kit/program_state.h"

namespace telidx::editing {

struct EntryChoice {
    std::string_view firstPrompt;
    std::string_view secondPrompt;
    // Empty lines printed before each second prompt.
    int blankLinesBeforeSecondPrompt = 1;
    // The screen's own heading and start of the listing of all entries.
    std::function<void(screen_kit::ProgramState&)> showListing;
};

// Clears the screen and asks. Returns the number as typed when it names an
// entry, or nothing when 0 (or Enter alone) was given where 0 means "none".
// A number above the count gets "NUMBER TOO LARGE. THERE IS NO ENTRY FOR
// THAT NUMBER", one that rounds below 1 "THERE IS NO ENTRY FOR THAT
// NUMBER!!"; both lead to the second prompt.
std::optional<double> chooseEntry(screen_kit::ProgramState& state, const EntryChoice& choice);

// The screen that viewing, deleting and changing open their listings with:
// cleared in 12 on 8, two empty lines, "TO STOP SCROLLING HIT SPACE BAR".
void startListingScreen(console::Console& console);

}  // namespace telidx::editing
