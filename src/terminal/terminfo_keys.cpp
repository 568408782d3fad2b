// The terminfo capabilities of the keys, read into KeyStrings.
#include "terminal/terminfo_keys.h"

#include <term.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "console/keys.h"

namespace telidx::terminal {
namespace {

using console::Key;
namespace scan = console::scan;

struct KeyCapability {
    // The terminfo name, as tigetstr looks it up; a termcap code such as "ku" would not be found.
    const char* name;
    Key key;
};

// Adding a key takes a row here and a larger size; the result keeps this order.
const std::array<KeyCapability, 22> kKeyCapabilities{{
    {"kcuu1", Key::extended(scan::kUp)},
    {"kcud1", Key::extended(scan::kDown)},
    {"kcub1", Key::extended(scan::kLeft)},
    {"kcuf1", Key::extended(scan::kRight)},
    {"khome", Key::extended(scan::kHome)},
    {"kend", Key::extended(scan::kEnd)},
    {"kpp", Key::extended(scan::kPageUp)},
    {"knp", Key::extended(scan::kPageDown)},
    {"kich1", Key::extended(scan::kInsert)},
    {"kdch1", Key::extended(scan::kDelete)},
    {"kent", Key::enter()},
    {"kf1", Key::function(1)},
    {"kf2", Key::function(2)},
    {"kf3", Key::function(3)},
    {"kf4", Key::function(4)},
    {"kf5", Key::function(5)},
    {"kf6", Key::function(6)},
    {"kf7", Key::function(7)},
    {"kf8", Key::function(8)},
    {"kf9", Key::function(9)},
    {"kf10", Key::function(10)},
    {"kbs", Key::backspace()},
}};

}  // namespace

// Looks each name up in cur_term, so an entry must be loaded before the call.
KeyStrings terminfoKeyStrings() {
    KeyStrings strings;
    for (const KeyCapability& capability : kKeyCapabilities) {
        const char* value = tigetstr(const_cast<char*>(capability.name));
        // Null means the entry lacks the capability, -1 that the name is no string capability; an
        // empty string has no bytes to recognise a key by.
        if (value == nullptr || value == reinterpret_cast<const char*>(-1) || *value == '\0') {
            continue;
        }
        strings.push_back({value, capability.key});
    }
    return strings;
}

std::optional<KeyStrings> keyStringsOfType(const std::string& term) {
    TERMINAL* const loaded = cur_term;
    int status = 0;
    // With a status pointer, setupterm returns an error for an unknown type; given null, it would
    // print a message and exit.
    if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0) {
        set_curterm(loaded);
        return std::nullopt;
    }
    KeyStrings strings = terminfoKeyStrings();
    // set_curterm puts the earlier entry back and returns the temporary one, which is then freed;
    // the strings are read before this, while it is still current.
    del_curterm(set_curterm(loaded));
    return strings;
}

}  // namespace telidx::terminal
