// TELCONF's top level: every way out of the questionnaire restores the
// terminal before the program ends.
#include "setup/telconf_program.h"

#include <exception>

#include "setup/setup_questionnaire.h"

namespace telidx::setup {

int runTelconf(console::Console& console, std::ostream& errors) {
    try {
        const int status = runSetup(console);
        console.finish();
        return status;
    } catch (const console::Terminated& terminated) {
        console.finish();
        return 128 + terminated.signal();
    } catch (const std::exception& error) {
        console.finish();
        errors << "TELCONF: " << error.what() << '\n';
        return kExitFailed;
    }
}

}  // namespace telidx::setup
