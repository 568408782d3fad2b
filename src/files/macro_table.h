// The texts given to F1 to F10 for the run.
#pragma once

#include <array>
#include <string>

namespace telidx::files {

// Place k-1 holds the text of Fk.
using MacroTable = std::array<std::string, 10>;

}  // namespace telidx::files
