// TELCONF's top level: every way out of the questionnaire restores the
// terminal before the program ends.
#include "telconf/telconf_program.h"

#include <exception>
#include <new>
#include <string>

#include "process/exit_status.h"

namespace telidx::telconf {
namespace {

struct Ending {
    int status = process::kExitSuccess;
    std::string failure;  // a line for standard error, "" for none
};

Ending runCatching(console::Console& console, const platform::Directory& directory) {
    try {
        return {exitStatusOf(setup::runSetup(console, directory)), ""};
    } catch (const console::Terminated& terminated) {
        return {process::exitStatusForSignal(terminated.signal()), ""};
    } catch (const std::bad_alloc&) {
        return {process::kExitFailure, "TELCONF: out of memory"};
    } catch (const std::exception& error) {
        return {process::kExitFailure, std::string("TELCONF: ") + error.what()};
    } catch (...) {
        return {process::kExitFailure, "TELCONF: an unknown failure"};
    }
}

}  // namespace

int exitStatusOf(setup::SetupOutcome outcome) {
    return outcome == setup::SetupOutcome::Saved ? process::kExitSuccess : process::kExitFailure;
}

int runTelconf(console::Console& console, const platform::Directory& directory,
               process::TextOutput& errors) {
    Ending ending = runCatching(console, directory);
    try {
        console.finish();
    } catch (const std::exception& error) {
        // The terminal backend's destructor still restores the modes.
        if (ending.failure.empty()) ending.failure = std::string("TELCONF: ") + error.what();
        ending.status = process::kExitFailure;
    }
    if (!ending.failure.empty()) errors.writeLine(ending.failure);
    return ending.status;
}

}  // namespace telidx::telconf
