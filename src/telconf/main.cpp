// TELCONF: the setup program. Asks the modem questions in the terminal, or
// takes the answers from its command line, and writes PHONE.CFG in the
// current directory.
#include <exception>
#include <memory>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "platform/files.h"
#include "process/exit_status.h"
#include "process/program_start.h"
#include "process/text_output.h"
#include "telconf/about.h"
#include "telconf/telconf_options.h"
#include "telconf/telconf_program.h"
#include "terminal/terminfo_terminal.h"

int main(int argc, char* argv[]) {
    using namespace telidx;
    const process::Invocation invocation =
        process::startProgram(telconf::telconfAbout(), argc, argv);
    if (invocation.exitStatus) return *invocation.exitStatus;
    const platform::Directory directory(".");
    return telconf::runInvocation(invocation, directory, process::standardError(), [&directory] {
        try {
            console::Console console(std::make_unique<terminal::TerminfoTerminal>(),
                                     std::make_unique<console::SystemClock>());
            return telconf::runTelconf(console, directory, process::standardError());
        } catch (const std::exception& error) {
            // The terminal could not be taken over, or could not be restored.
            process::standardError().write(std::string("TELCONF: ") + error.what() + "\n");
            return process::kExitFailure;
        }
    });
}
