// TELIDX's top level: no way out of the screens, an exception included,
// loses an unsaved book or leaves the terminal in raw mode.
#include "telidx/telidx_program.h"

#include <csignal>
#include <exception>
#include <new>
#include <string>

#include "book_files/rescue_file.h"
#include "phonebook/password.h"
#include "process/exit_status.h"
#include "telidx/dispatcher.h"

namespace telidx::app {
namespace {

struct Ending {
    int status = process::kExitSuccess;
    bool saveBook = false;  // also: the program was ended, not quit
    int signal = 0;         // the termination signal that ended it, if one did
    std::string failure;    // a line for standard error, "" for none
};

// A screen the program was ended on may show entries; those of a book from
// (or saved to) a protected file are not left in the terminal.
console::LastScreen lastScreenOf(const Ending& ending, const screen_kit::ProgramState& state) {
    const bool protectedBook = state.loadedPasswordLine.view() != phonebook::kNoPassword;
    return ending.saveBook && protectedBook ? console::LastScreen::Cleared
                                            : console::LastScreen::Kept;
}

// Runs body; an exception becomes the way the program ends.
Ending runCatching(screen_kit::ProgramState& state, const ProgramBody& body) {
    try {
        return {body(state), false, 0, ""};
    } catch (const console::Terminated& terminated) {
        return {process::exitStatusForSignal(terminated.signal()), true, terminated.signal(), ""};
    } catch (const std::bad_alloc&) {
        return {process::kExitFailure, true, 0, "TELIDX: out of memory"};
    } catch (const std::exception& error) {
        return {process::kExitFailure, true, 0, std::string("TELIDX: ") + error.what()};
    } catch (...) {
        return {process::kExitFailure, true, 0, "TELIDX: an unknown failure"};
    }
}

// The save's own failure (memory still short, say) is told, never thrown.
// The line of a rescue after a signal that did not come from the user's
// own keys may be lost with the terminal (a window closed): the next start
// tells of it as well.
std::string saveBook(screen_kit::ProgramState& state, const Ending& ending) {
    try {
        const book_files::Rescue rescue = book_files::saveUnsavedBook(state);
        if (rescue.outcome == book_files::Rescue::Outcome::Saved && ending.signal != 0 &&
            ending.signal != SIGINT) {
            book_files::noteForNextStart(state.directory, rescue.fileName);
        }
        return book_files::describe(rescue);
    } catch (const std::exception& error) {
        return std::string("TELIDX: THE UNSAVED PHONE BOOK COULD NOT BE SAVED: ") + error.what();
    }
}

}  // namespace

int runTelidxProgram(screen_kit::ProgramState& state, process::TextOutput& errors,
                     const ProgramBody& body) {
    Ending ending = runCatching(state, body);
    // Saved while the screen is still up, so that the lines below come after
    // the restored terminal.
    const std::string farewell = ending.saveBook ? saveBook(state, ending) : "";
    try {
        state.console.finish(lastScreenOf(ending, state));
    } catch (const std::exception& error) {
        // The terminal backend's destructor still restores the modes.
        if (ending.failure.empty()) ending.failure = std::string("TELIDX: ") + error.what();
        ending.status = process::kExitFailure;
    }
    if (!ending.failure.empty()) errors.writeLine(ending.failure);
    for (const std::string& line : state.closingLines) errors.writeLine(line);
    if (!farewell.empty()) errors.writeLine(farewell);
    return ending.status;
}

int runTelidxProgram(screen_kit::ProgramState& state, process::TextOutput& errors) {
    return runTelidxProgram(state, errors, runTelidx);
}

}  // namespace telidx::app
