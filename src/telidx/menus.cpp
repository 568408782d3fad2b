// The main menu, the hub of TELIDX, the edit menu, and the quit question.
#include "telidx/menus.h"

#include <array>
#include <string>

#include "book_files/load_phone_book.h"
#include "book_files/rescue_file.h"
#include "book_files/save_phone_book.h"
#include "dialer/dialer_listing.h"
#include "editing/alphabetize.h"
#include "editing/change_entry.h"
#include "editing/delete_entry.h"
#include "editing/entry_form.h"
#include "editing/new_phone_book.h"
#include "editing/view_phone_book.h"
#include "printing/print_phone_book.h"
#include "search/search_book.h"
#include "text/ascii.h"

namespace telidx::app {
namespace {

using screen_kit::Destination;
using screen_kit::goTo;
using screen_kit::MenuChoice;

// Ties each menu row to the function that runs when it is chosen. A row either starts a screen
// directly or uses goTo to name a destination, which travels back through runMenu to the
// dispatcher's loop. That is how the edit menu, the macro screen and the way back are reached.
// Quitting is a main menu row too: confirmQuit asks first, and its answer decides whether the loop
// ends.
constexpr std::array<MenuChoice, 9> kMainMenuChoices{{
    {"[ ] START NEW PHONE BOOK", editing::startNewPhoneBook},
    {"[ ] VIEW CURRENT PHONE BOOK", editing::viewPhoneBook},
    {"[ ] EDIT CURRENT PHONE BOOK", goTo<Destination::EditMenu>},
    {"[ ] PRINT CURRENT PHONE BOOK", printing::printPhoneBook},
    {"[ ] SAVE CURRENT PHONE BOOK", book_files::savePhoneBook},
    {"[ ] LOAD A SAVED PHONE BOOK", book_files::loadPhoneBook},
    {"[ ] SEARCH CURRENT PHONE BOOK", search::searchBook},
    {"[ ] DIALER PROGRAM", dialer::runDialer},
    {"[ ] QUIT PROGRAM", confirmQuit},
}};

// The array size must follow the number of rows: one row too many does not compile, while one too
// few leaves a default row at the end.
constexpr std::array<MenuChoice, 6> kEditMenuChoices{{
    {"[ ] DELETE AN ENTRY FROM LIST", editing::deleteEntries},
    {"[ ] ADD AN ENTRY TO LIST", editing::addEntries},
    {"[ ] CHANGE AN ENTRY ON LIST", editing::changeEntries},
    {"[ ] ALPHABETIZE PHONE LIST", editing::alphabetize},
    {"[ ] DEFINE MACROS", goTo<Destination::MacroScreen>},
    {"[ ] RETURN TO MAIN MENU", goTo<Destination::MainMenu>},
}};

// boxBottom follows the row count. The nine choices fill rows 7 to 15 and the box ends two rows
// lower, at 17, so a row added here moves it too.
constexpr screen_kit::Menu kMainMenu{.look = {.fg = 2,
                                              .bg = 0,
                                              .boxBottom = 17,
                                              .title = "MAIN MENU",
                                              .titleFg = 5,
                                              .choiceFg = 10,
                                              .markerFg = 13,
                                              .markerBg = 0},
                                     .choices = kMainMenuChoices};

// Same spacing as the main menu: six choices on rows 7 to 12, box bottom at 14.
constexpr screen_kit::Menu kEditMenu{.look = {.fg = 5,
                                              .bg = 8,
                                              .boxBottom = 14,
                                              .title = "EDIT MENU",
                                              .titleFg = 2,
                                              .choiceFg = 13,
                                              .markerFg = 10,
                                              .markerBg = 0},
                                     .choices = kEditMenuChoices};

}  // namespace

const screen_kit::Menu& mainMenu() {
    return kMainMenu;
}

const screen_kit::Menu& editMenu() {
    return kEditMenu;
}

Destination runMainMenu(screen_kit::ProgramState& state) {
    return screen_kit::runMenu(state, kMainMenu);
}

Destination runEditMenu(screen_kit::ProgramState& state) {
    return screen_kit::runMenu(state, kEditMenu);
}

Destination confirmQuit(screen_kit::ProgramState& state) {
    console::Console& console = state.console;
    console.locate(19, 3);
    // Quitting leaves unsaved changes (to a rescue file): then only what is
    // typed once the question shows answers it.
    const std::string answer =
        console.inputText("DO YOU REALLY WANT TO QUIT", console::PromptForm::Question,
                          state.bookChanged ? console::TypeAhead::Drop : console::TypeAhead::Keep);
    // Returns before anything is written or cleared, so the book keeps its unsaved changes.
    if (text::answersNo(answer)) return Destination::MainMenu;
    // This is the save for an ordinary quit. Once Quit ends the loop, runTelidx returns normally,
    // and runTelidxProgram saves the book itself only after a signal or an exception.
    book_files::rescueUnsavedBook(state);
    // Set before clearing so that the emptied screen is grey on black, not in the menu's colours.
    // The curses backend skips trailing blank rows on black when it writes the last screen, so
    // nothing of the menu is left above the shell prompt.
    console.setColor(7, 0);
    console.clearScreen();
    return Destination::Quit;
}

}  // namespace telidx::app
