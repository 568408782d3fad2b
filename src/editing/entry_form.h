// The entry form: entries typed one after another into the slots behind the
// last entry, until "." alone as the company name or a full book. Shared by
// starting a new phone book and by adding entries from the edit menu.
#pragma once

#include <array>
#include <string_view>

#include "phonebook/phone_book.h"
#include "screen_kit/destination.h"
#include "screen_kit/program_state.h"

namespace telidx::editing {

// The last line of the closing lines, which says where the user goes next.
enum class ClosingPrompt { Continue, ReturnToEditMenu };

// One form per slot from the count + 1 up to 100; "." alone at the company
// prompt ends without counting that slot. Then the closing lines with the
// size of the whole book, and a key. With a full book no form is shown and
// the closing lines appear over the screen as it stands.
void enterEntries(screen_kit::ProgramState& state, ClosingPrompt closing);

// Edit menu row "[ ] ADD AN ENTRY TO LIST": the forms behind the last entry.
screen_kit::Destination addEntries(screen_kit::ProgramState& state);

}  // namespace telidx::editing
