// TELCONF's command line: its options and what --help and --version say.
#pragma once

#include "program/invocation.h"

namespace telidx::telconf {

const program::About& telconfAbout();

}  // namespace telidx::telconf
