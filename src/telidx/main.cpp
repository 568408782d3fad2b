// TELIDX, the phone book program: its screens, or the export or import its
// command line asks for.
#include <csignal>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "console/clock.h"
#include "contacts/contacts_command.h"
#include "process/exit_status.h"
#include "process/program_start.h"
#include "process/text_output.h"
#include "screen_kit/program_state.h"
#include "telidx/about.h"
#include "telidx/command_streams.h"
#include "telidx/contacts_options.h"
#include "telidx/telidx_program.h"
#include "terminal/password_prompt.h"
#include "terminal/terminfo_terminal.h"

namespace {

// The screens on the real terminal, in the current directory.
int runOnTerminal() {
    using namespace telidx;
    // Of the locale only the character set counts (the terminal takes
    // LC_CTYPE from the environment); numbers, messages, dates and sorting
    // stay the C locale's, the same for every user, and start-up loads no
    // other category.
    // Write errors (a spooler that went away, a file-size limit) are reported
    // by the calls that meet them, never by a signal that ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        screen_kit::ProgramState state(
            console::Console(std::make_unique<terminal::TerminfoTerminal>(),
                             std::make_unique<console::SystemClock>()),
            platform::Directory("."));
        return app::runTelidxProgram(state, process::standardError());
    } catch (const std::exception& error) {
        // The terminal could not be taken over.
        process::standardError().write(std::string("TELIDX: ") + error.what() + "\n");
        return process::kExitFailure;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    using namespace telidx;
    const process::Invocation invocation = process::startProgram(app::telidxAbout(), argc, argv);
    if (invocation.exitStatus) return *invocation.exitStatus;
    // An export or import works on the standard streams, the password
    // typed at the terminal without echo.
    std::optional<app::CommandStreams> streams;
    const auto commandIo = [&streams]() -> contacts::CommandIo& {
        return streams.emplace(terminal::askPasswordOnTerminal).io();
    };
    return app::runInvocation(invocation, process::standardError(), commandIo, runOnTerminal);
}
