// TELIDX's command line: its options and what --help and --version say.
//
// Options that do their work without the screens (exports and imports of
// the book, say) are rows of this table too; main() runs them in place of
// the screens when the command line holds them.
#pragma once

#include "program/invocation.h"

namespace telidx::app {

const program::About& telidxAbout();

}  // namespace telidx::app
