// TELCONF: the setup program. Asks the modem questions in the terminal and
// writes PHONE.CFG in the current directory.
#include <exception>
#include <iostream>
#include <memory>

#include "console/clock.h"
#include "console/console.h"
#include "console/curses_terminal.h"
#include "setup/telconf_program.h"

int main() {
    using namespace telidx;
    try {
        console::Console console(std::make_unique<console::CursesTerminal>(),
                                 std::make_unique<console::SystemClock>());
        return setup::runTelconf(console, std::cerr);
    } catch (const std::exception& error) {
        // The terminal could not be taken over, or could not be restored.
        std::cerr << "TELCONF: " << error.what() << '\n';
        return setup::kExitFailed;
    }
}
