// TELIDX, the phone book program.
#include <clocale>
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/clock.h"
#include "screen_kit/program_state.h"
#include "telidx/dispatcher.h"
#include "telidx/emergency_save.h"
#include "terminal/curses_terminal.h"

int main() {
    using namespace telidx;
    std::setlocale(LC_ALL, "");
    // Numbers are read and printed with a decimal point, whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    // Write errors (a spooler that went away, a file-size limit) are reported
    // by the calls that meet them, never by a signal that ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    int status = 0;
    std::string farewell;
    try {
        screen_kit::ProgramState state(
            console::Console(std::make_unique<terminal::CursesTerminal>(),
                             std::make_unique<console::SystemClock>()),
            platform::Directory("."));
        try {
            status = app::runTelidx(state);
        } catch (const console::Terminated& terminated) {
            // Saved from the main flow, after the wait the signal ended.
            farewell = app::describe(app::saveUnsavedBook(state));
            status = 128 + terminated.signal();
        }
        state.console.finish();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "TELIDX: %s\n", error.what());
        return 1;
    }
    // After the terminal is restored, so that the line stays readable.
    if (!farewell.empty()) std::fprintf(stderr, "%s\n", farewell.c_str());
    return status;
}
