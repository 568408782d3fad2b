// The two menus of TELIDX as tables of label and screen, and the quit
// question of the main menu.
#pragma once

#include "screen_kit/destination.h"
#include "screen_kit/marker_menu.h"
#include "screen_kit/program_state.h"

namespace telidx::app {

// The main menu and the edit menu: their looks, and their rows from row 7
// with the screen each starts.
const screen_kit::Menu& mainMenu();
const screen_kit::Menu& editMenu();

// Draws the menu, lets the user choose, and runs the chosen row's screen;
// returns where that screen leads.
screen_kit::Destination runMainMenu(screen_kit::ProgramState& state);
screen_kit::Destination runEditMenu(screen_kit::ProgramState& state);

// "DO YOU REALLY WANT TO QUIT": N or n returns to the main menu; anything
// else saves a book with unsaved changes to a rescue file (rescue_file.h),
// clears the screen and quits.
screen_kit::Destination confirmQuit(screen_kit::ProgramState& state);

}  // namespace telidx::app
