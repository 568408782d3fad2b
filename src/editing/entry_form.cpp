// The entry form shared by a new phone book and by adding entries.
#include "editing/entry_form.h"

#include <string>

#include "console/boxes.h"
#include "phonebook/entry_layout.h"

namespace telidx::editing {
namespace {

constexpr int kPromptColumn = 5;
constexpr int kCompanyRow = 9;

void drawForm(console::Console& console) {
    console.setColor(14, 8);
    console.clearScreen();
    console::drawFrame(console, console::FrameStyle::SingleLine, 1, 24, 1, 80);
    console.setColor(12, 8);
    console.locate(3, kPromptColumn);
    console.printLine("INPUT INFORMATION THAT YOU ARE ASKED");
    console.locate(4, kPromptColumn);
    console.printLine("WHEN YOU ARE FINISHED ENTER A '.' AT THE COMPANY PROMPT");
}

std::string askField(console::Console& console, int field) {
    console.locate(kCompanyRow + field - 1, kPromptColumn);
    return console.inputText(phonebook::fieldLayout(field).formPrompt, console::PromptForm::Plain);
}

// One form into the slot at position; false when "." ended entering.
bool enterOneEntry(screen_kit::ProgramState& state, int position) {
    console::Console& console = state.console;
    phonebook::PhoneEntry& slot = state.book.entry(position);
    drawForm(console);
    slot.company = askField(console, 1);
    if (slot.company == ".") return false;
    for (int field = 2; field <= phonebook::PhoneEntry::kFieldCount; ++field) {
        slot.field(field) = askField(console, field);
    }
    state.book.setEntryCount(position);
    state.bookChanged = true;
    return true;
}

void showClosingLines(console::Console& console, int entryCount, ClosingPrompt closing) {
    console.locate(20, kPromptColumn);
    console.printLine("YOU HAVE FINISHED ENTERING RECORDS");
    console.locate(21, kPromptColumn);
    console.printText("YOU HAVE ENTERED ");
    console.printNumber(entryCount);
    console.printLine("RECORDS");
    console.locate(23, kPromptColumn);
    console.printLine(closing == ClosingPrompt::Continue
                          ? "PRESS ANY KEY TO CONTINUE..."
                          : "PRESS ANY KEY TO RETURN TO EDIT MENU...");
    console.waitKey();
}

}  // namespace

void enterEntries(screen_kit::ProgramState& state, ClosingPrompt closing) {
    for (int position = state.book.entryCount() + 1; position <= phonebook::PhoneBook::kCapacity;
         ++position) {
        if (!enterOneEntry(state, position)) break;
    }
    showClosingLines(state.console, state.book.entryCount(), closing);
}

screen_kit::Destination addEntries(screen_kit::ProgramState& state) {
    enterEntries(state, ClosingPrompt::ReturnToEditMenu);
    return screen_kit::Destination::EditMenu;
}

}  // namespace telidx::editing
