// Where the program goes when a screen ends. No screen calls the next one:
// each returns its destination and the dispatcher runs it.
#pragma once

namespace telidx::shell {

enum class Destination { MainMenu, EditMenu, MacroScreen, Quit };

}  // namespace telidx::shell
