// TELIDX's top level: no way out of the screens, an exception included,
// loses an unsaved book or leaves the terminal in raw mode.
#include "telidx/telidx_program.h"

#include <exception>
#include <new>
#include <string>

#include "phonebook/password.h"
#include "process/exit_status.h"
#include "telidx/dispatcher.h"
#include "telidx/emergency_save.h"

namespace telidx::app {
namespace {

struct Ending {
    int status = process::kExitSuccess;
    bool saveBook = false;  // also: the program was ended, not quit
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
        return {body(state), false, ""};
    } catch (const console::Terminated& terminated) {
        return {process::exitStatusForSignal(terminated.signal()), true, ""};
    } catch (const std::bad_alloc&) {
        return {process::kExitFailure, true, "TELIDX: out of memory"};
    } catch (const std::exception& error) {
        return {process::kExitFailure, true, std::string("TELIDX: ") + error.what()};
    } catch (...) {
        return {process::kExitFailure, true, "TELIDX: an unknown failure"};
    }
}

// The save's own failure (memory still short, say) is told, never thrown.
std::string saveBook(screen_kit::ProgramState& state) {
    try {
        return describe(saveUnsavedBook(state));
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
    const std::string farewell = ending.saveBook ? saveBook(state) : "";
    try {
        state.console.finish(lastScreenOf(ending, state));
    } catch (const std::exception& error) {
        // The terminal backend's destructor still restores the modes.
        if (ending.failure.empty()) ending.failure = std::string("TELIDX: ") + error.what();
        ending.status = process::kExitFailure;
    }
    if (!ending.failure.empty()) errors.writeLine(ending.failure);
    if (!farewell.empty()) errors.writeLine(farewell);
    return ending.status;
}

int runTelidxProgram(screen_kit::ProgramState& state, process::TextOutput& errors) {
    return runTelidxProgram(state, errors, runTelidx);
}

}  // namespace telidx::app
