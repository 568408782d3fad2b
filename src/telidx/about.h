// TELIDX's command line: its options and what --help and --version say.
//
// The contacts' export and import options (contacts_options.h) are rows of
// this table too; runInvocation runs them in place of the screens when the
// command line holds them.
#pragma once

#include "process/invocation.h"

namespace telidx::app {

const process::About& telidxAbout();

}  // namespace telidx::app
