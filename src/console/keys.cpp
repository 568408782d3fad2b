// Key values, their script names and the matching of trap keys.
#include "console/keys.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace telidx::console {
namespace {

// Translates between key scripts and Key values, and decides whether a key sets off a trap.
// parseKeys cuts a script into plain characters and names in angle brackets, and keyNamed resolves
// each name. Key::name goes the other way through the same table, so a new row there serves both
// directions. An unclosed or unknown name throws std::invalid_argument, and no part of the script
// is returned.
struct NamedKey {
    std::string_view name;
    Key key;
};

const std::array<NamedKey, 14> kExtendedNames{{
    {"Up", Key::extended(scan::kUp)},
    {"Down", Key::extended(scan::kDown)},
    {"Left", Key::extended(scan::kLeft)},
    {"Right", Key::extended(scan::kRight)},
    {"Home", Key::extended(scan::kHome)},
    {"End", Key::extended(scan::kEnd)},
    {"PgUp", Key::extended(scan::kPageUp)},
    {"PgDn", Key::extended(scan::kPageDown)},
    {"Ins", Key::extended(scan::kInsert)},
    {"Del", Key::extended(scan::kDelete)},
    {"Enter", Key::enter()},
    {"Esc", Key::escape()},
    {"BS", Key::backspace()},
    {"Tab", Key{9, scan::kTab, 0}},
}};

Key keyNamed(std::string_view name) {
    std::uint8_t flags = 0;
    bool replacesLast = false;
    // Prefixes are stripped until none is left, so their order is free: "Num+Caps+Up" sets both
    // lock flags and leaves "Up".
    for (;;) {
        if (name.starts_with("Replace+")) {
            replacesLast = true;
            name.remove_prefix(8);
        } else if (name.starts_with("Caps+")) {
            flags |= lockflag::kCapsLock;
            name.remove_prefix(5);
        } else if (name.starts_with("Num+")) {
            flags |= lockflag::kNumLock;
            name.remove_prefix(4);
        } else {
            break;
        }
    }
    Key key;
    // One character stands for itself, so "F" is the letter, while "F1" reaches the function key
    // branch below.
    if (name.size() == 1) {
        key = Key::plain(static_cast<std::uint8_t>(name[0]));
    } else if (name == "Space") {
        key = Key::plain(' ');
    } else if (name == "Lt") {
        // A bare "<" in a script opens a key name, so the character itself needs this one.
        key = Key::plain('<');
    } else if (name.size() >= 2 && name[0] == 'F' &&
               name.find_first_not_of("0123456789", 1) == std::string_view::npos) {
        const int n = std::stoi(std::string(name.substr(1)));
        // "F10" gives 10 and is accepted; "F0" and "F11" are refused here, since Key::function
        // does not check its number.
        if (n < 1 || n > 10)
            throw std::invalid_argument("no such function key: " + std::string(name));
        key = Key::function(n);
    } else {
        bool found = false;
        for (const auto& named : kExtendedNames) {
            if (named.name == name) {
                key = named.key;
                found = true;
            }
        }
        if (!found) throw std::invalid_argument("unknown key name: " + std::string(name));
    }
    // Set last, because the assignments above replace the whole key, flags included.
    key.flags = flags;
    key.replacesLast = replacesLast;
    return key;
}

}  // namespace

Key Key::plain(std::uint8_t c) {
    return Key{c, 0, 0};
}
Key Key::extended(std::uint8_t scanCode) {
    return Key{0, scanCode, 0};
}
Key Key::enter(std::uint8_t flags) {
    return Key{13, scan::kEnter, flags};
}
Key Key::escape() {
    return Key{27, scan::kEscape, 0};
}
Key Key::backspace() {
    return Key{8, scan::kBackspace, 0};
}
Key Key::function(int n) {
    // n must be 1 to 10; 3 gives kF1 + 2.
    return extended(static_cast<std::uint8_t>(scan::kF1 + n - 1));
}

std::string Key::text() const {
    // Two bytes, a zero and then the scan code, so the string has to be handled by its length, not
    // as a C string.
    if (isExtended()) return std::string{'\0', static_cast<char>(scanCode)};
    return std::string(1, static_cast<char>(character));
}

std::string Key::name() const {
    std::string prefix;
    if (replacesLast) prefix += "Replace+";
    if (flags & lockflag::kCapsLock) prefix += "Caps+";
    if (flags & lockflag::kNumLock) prefix += "Num+";
    if (isExtended() && scanCode >= scan::kF1 && scanCode < scan::kF1 + 10) {
        return "<" + prefix + "F" + std::to_string(scanCode - scan::kF1 + 1) + ">";
    }
    for (const auto& named : kExtendedNames) {
        // Both codes are compared, since Enter, Esc, BS and Tab carry a character as well as a
        // scan code.
        if (named.key.character == character && named.key.scanCode == scanCode) {
            return "<" + prefix + std::string(named.name) + ">";
        }
    }
    // A fallback for display: keyNamed has no such name and would refuse it.
    if (isExtended()) return "<scan " + std::to_string(scanCode) + ">";
    // Written as a name so that parseKeys reads it back as one key.
    if (character == '<') return "<" + prefix + "Lt>";
    return prefix.empty() ? std::string(1, static_cast<char>(character))
                          : "<" + prefix + std::string(1, static_cast<char>(character)) + ">";
}

std::vector<Key> parseKeys(std::string_view script) {
    std::vector<Key> keys;
    std::size_t i = 0;
    while (i < script.size()) {
        if (script[i] == '<') {
            const std::size_t close = script.find('>', i);
            if (close == std::string_view::npos) {
                throw std::invalid_argument("unclosed key name in script");
            }
            // For "<F1>" at position 0, close is 3, the name is the two characters from 1, and
            // reading goes on at 4.
            keys.push_back(keyNamed(script.substr(i + 1, close - i - 1)));
            i = close + 1;
        } else {
            keys.push_back(Key::plain(static_cast<std::uint8_t>(script[i])));
            ++i;
        }
    }
    return keys;
}

bool TrapKey::matches(const Key& key) const {
    switch (kind) {
        case Kind::Function:
            // Lock flags are not compared here or for the arrows, so these traps fire whatever the
            // lock state; a User trap needs exactly equal flags.
            return key.isExtended() && key.scanCode == scan::kF1 + number - 1;
        case Kind::Up:
            return key.isExtended() && key.scanCode == scan::kUp;
        case Kind::Down:
            return key.isExtended() && key.scanCode == scan::kDown;
        case Kind::User:
            return key.scanCode == scanCode && key.flags == flags;
    }
    return false;
}

}  // namespace telidx::console
