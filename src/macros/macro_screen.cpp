// Drawing the macro screen and carrying out its one command.
#include "macros/macro_screen.h"

#include <array>
#include <cctype>
#include <string>

#include "console/boxes.h"
#include "macros/macro_files.h"
#include "phonebook/phone_book.h"
#include "text/ascii.h"
#include "text/field_reader.h"

namespace telidx::macros {
namespace {

using console::PromptForm;

// Shows the ten key texts and runs one command per call. The texts are read from the console and
// written back to it, so no second copy is kept here. An answer is tested as empty, then as S or
// L, which hand over to the save and load dialogues, and only then as a key number, whose new text
// is asked for and stored.
constexpr std::array<std::string_view, 10> kLabels = {
    "1) F1 = ", "2) F2 = ", "3) F3 = ", "4) F4 = ", "5) F5 = ",
    "6) F6 = ", "7) F7 = ", "8) F8 = ", "9) F9 = ", "10) F10 = ",
};

void drawMacroScreen(console::Console& console) {
    console.setColor(2, 8);
    console.clearScreen();
    console::drawFrame(console, console::FrameStyle::SingleLine, 1, 24, 1, 80);
    console.setColor(10, 8);
    for (std::size_t k = 0; k < kLabels.size(); ++k) {
        // F1 stands on row 3 and F10 on row 12, clear of the command lines on rows 14 and 15.
        console.locate(static_cast<int>(k) + 3, 5);
        console.printText(kLabels[k]);
        console.printLine(console.keyMacro(static_cast<int>(k) + 1));
    }
    console.locate(14, 3);
    console.printLine("ENTER 'S' TO SAVE MACROS OR 'L' TO LOAD THEM ALSO");
}

// The key an answer names: its leading number (digits with an optional
// point, so "+3" has none) rounded half to even, 0 when it has none or names
// no key.
int keyNumberOf(std::string_view answer) {
    const std::size_t first = answer.find_first_not_of(' ');
    if (first == std::string_view::npos ||
        !(std::isdigit(static_cast<unsigned char>(answer[first])) || answer[first] == '.')) {
        return 0;
    }
    const long long key = phonebook::positionOf(text::leadingNumber(answer));
    // The range is checked before the narrowing to int, so a huge number gives 0 rather than
    // wrapping onto a key. "2.5" gives 2, "11" gives 0.
    return key >= 1 && key <= 10 ? static_cast<int>(key) : 0;
}

}  // namespace

void defineMacro(console::Console& console, int key, std::string_view text) {
    console.setKeyMacro(key, text.substr(0, console::Keyboard::kMacroLength));
}

screen_kit::Destination showMacroScreen(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    drawMacroScreen(console);
    console.locate(15, 3);
    const std::string answer = console.inputText(
        "ENTER KEY # TO DEFINE OR PRESS ENTER ALONE TO RETURN TO EDIT MENU: ", PromptForm::Plain);
    if (answer.empty()) {
        return screen_kit::Destination::EditMenu;
    }
    const std::string command = text::upperAscii(answer);
    // The whole answer must match: "save" is no command, and having no leading digit it ends as
    // key 0.
    if (command == "S") {
        return saveMacros(state);
    }
    if (command == "L") {
        return loadMacros(state);
    }
    const int key = keyNumberOf(answer);
    if (key != 0) {
        console.locate(17, 3);
        console.printLine("ENTER NEW DEFINITION FOR THIS KEY, MAXIMUM OF 15 CHARACTERS...");
        console.locate(18, 3);
        // Enter alone passes on an empty text, not the old one.
        defineMacro(console, key, console.inputText("", PromptForm::Plain));
    }
    return screen_kit::Destination::MacroScreen;
}

}  // namespace telidx::macros
