// TELCONF's top level: every way out of the questionnaire restores the
// terminal before the program ends.
#include "telconf/telconf_program.h"

#include <exception>

#include "setup/setup_questionnaire.h"

namespace telidx::telconf {

int runTelconf(console::Console& console, const platform::Directory& directory,
               std::ostream& errors) {
    try {
        const int status = setup::runSetup(console, directory);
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

}  // namespace telidx::telconf
