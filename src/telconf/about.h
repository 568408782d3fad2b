// TELCONF's command line: its options and what --help and --version say.
#pragma once

#include "process/invocation.h"

namespace telidx::telconf {

const process::About& telconfAbout();

}  // namespace telidx::telconf
