// The strings a terminal sends for the keys the program knows, as its
// terminfo description gives them (kf1-kf10, kcuu1, khome, kpp, kich1, ...):
// read in one place, so that they arrive at the key decoder as a value.
#pragma once

#include <optional>
#include <string>

#include "terminal/key_decoder.h"

namespace telidx::terminal {

// The key strings of the description loaded (setupterm), for each key it
// has one for.
KeyStrings terminfoKeyStrings();

// Those of the named terminal type, its description loaded for the call and
// released again; nullopt when the system does not know the type. Whatever
// description was loaded before stays loaded.
std::optional<KeyStrings> keyStringsOfType(const std::string& term);

}  // namespace telidx::terminal
