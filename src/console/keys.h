// Keys as values: a character, or character 0 with a scan code for an
// extended key, plus the keyboard lock flags. A text form names keys in
// test scripts: keys("mybook<Enter><Down><F1>").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telidx::console {

namespace scan {
inline constexpr std::uint8_t kEscape = 1;
inline constexpr std::uint8_t kBackspace = 14;
inline constexpr std::uint8_t kTab = 15;
inline constexpr std::uint8_t kEnter = 28;
inline constexpr std::uint8_t kF1 = 59;  // F1-F10 are 59-68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPageUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPageDown = 81;
inline constexpr std::uint8_t kInsert = 82;
inline constexpr std::uint8_t kDelete = 83;
}  // namespace scan

namespace lockflag {
inline constexpr std::uint8_t kNumLock = 32;
inline constexpr std::uint8_t kCapsLock = 64;
}  // namespace lockflag

struct Key {
    std::uint8_t character = 0;  // code page 437 byte; 0 for an extended key
    std::uint8_t scanCode = 0;   // extended keys, and Enter/Esc/Backspace/Tab; else 0
    std::uint8_t flags = 0;      // keyboard lock flags (lockflag::)
    // A character typed as several (a transliteration: "EUR" for €): how many
    // keys of it are still to come, so that it goes into a line whole or not
    // at all. 0 for every other key.
    std::uint8_t following = 0;
    // A character that takes the place of the one typed just before it: a
    // combining mark typed after its letter, once the letter has been read
    // (u, then U+0308, arrive as u and then ü in its place). Only line input
    // has a place for it; a read of one key passes it by.
    bool replacesLast = false;

    bool isExtended() const { return character == 0; }
    // The pollKey form: one character, or character 0 and the scan code.
    std::string text() const;
    // The script form: "a", "<Enter>", "<Caps+Enter>", "<F3>", "<Replace+a>".
    std::string name() const;

    static Key plain(std::uint8_t c);
    static Key extended(std::uint8_t scanCode);
    static Key enter(std::uint8_t flags = 0);
    static Key escape();
    static Key backspace();
    static Key function(int n);  // 1-10

    friend bool operator==(const Key&, const Key&) = default;
};

// Parses the script form: plain bytes stand for themselves; <Enter>, <Esc>,
// <BS>, <Tab>, <Up>, <Down>, <Left>, <Right>, <Home>, <End>, <PgUp>, <PgDn>,
// <Ins>, <Del>, <F1>..<F10>, <Space>, <Lt> (a literal "<"); <Caps+Enter>,
// <Num+Enter> and <Caps+Num+Enter> carry lock flags; <Replace+x> is the
// character x in place of the one typed before it. Unknown names throw
// std::invalid_argument.
std::vector<Key> parseKeys(std::string_view script);

// A key that a trap can be armed for: F1-F10, Up, Down, or a user key given
// as keyboard-flag byte and scan code (matching both exactly).
struct TrapKey {
    enum class Kind { Function, Up, Down, User };
    Kind kind = Kind::User;
    int number = 0;             // 1-10 for Function
    std::uint8_t flags = 0;     // User
    std::uint8_t scanCode = 0;  // User

    static TrapKey function(int n) { return {Kind::Function, n, 0, 0}; }
    static TrapKey up() { return {Kind::Up, 0, 0, 0}; }
    static TrapKey down() { return {Kind::Down, 0, 0, 0}; }
    static TrapKey user(std::uint8_t flags, std::uint8_t scanCode) {
        return {Kind::User, 0, flags, scanCode};
    }

    bool matches(const Key& key) const;
    friend bool operator==(const TrapKey&, const TrapKey&) = default;
};

}  // namespace telidx::console
