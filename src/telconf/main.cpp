// TELCONF: the setup program. Asks the modem questions in the terminal and
// writes PHONE.CFG in the current directory.
#include <exception>
#include <memory>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "platform/files.h"
#include "program/exit_status.h"
#include "program/startup.h"
#include "program/text_output.h"
#include "telconf/about.h"
#include "telconf/telconf_program.h"
#include "terminal/terminfo_terminal.h"

int main(int argc, char* argv[]) {
    using namespace telidx;
    const program::Invocation invocation =
        program::startProgram(telconf::telconfAbout(), argc, argv);
    if (invocation.exitStatus) return *invocation.exitStatus;
    try {
        console::Console console(std::make_unique<terminal::TerminfoTerminal>(),
                                 std::make_unique<console::SystemClock>());
        return telconf::runTelconf(console, platform::Directory("."), program::standardError());
    } catch (const std::exception& error) {
        // The terminal could not be taken over, or could not be restored.
        program::standardError().write(std::string("TELCONF: ") + error.what() + "\n");
        return program::kExitFailure;
    }
}
