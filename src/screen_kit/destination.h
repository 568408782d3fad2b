// Where the program goes when a screen ends. No screen calls the next one:
// each returns its destination and the dispatcher runs it.
#pragma once

namespace telidx::screen_kit {

enum class Destination { MainMenu, EditMenu, MacroScreen, Quit };

}  // namespace telidx::screen_kit
