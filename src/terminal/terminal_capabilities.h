// What a terminal can do, as its terminfo description (the ncurses terminal
// database) says: the strings that move the cursor, erase, scroll, set
// colours and attributes, switch the line drawing set and the screens, and
// the numbers and flags beside them. A plain value read once, so that the
// screen writer is a pure function of it and tests can build one for any
// terminal type, or by hand.
#pragma once

#include <string>

namespace telidx::terminal {

struct TerminalCapabilities {
    // Cursor motion: absolute, to a column or row, by a count, by one step.
    std::string cup, hpa, vpa, cuf, cub, cud1, cuu1, cub1, cr;
    // Clearing and erasing: the whole screen, to the end of the line, a
    // count of characters; repeating the character before.
    std::string clear, el, ech, rep;
    // Scrolling: the region, forward and back by one line or a count.
    std::string csr, ind, indn, ri, rin;
    // Attributes and colours.
    std::string sgr0, bold, blink, setaf, setab;
    // The line drawing set: on, off, enabled, and the letters it draws.
    std::string smacs, rmacs, enacs, acsc;
    // The alternate screen, the cursor's visibility, the bell.
    std::string smcup, rmcup, civis, cnorm, bel;
    bool backColourErase = false;  // bce: erases and scrolls fill in the current background
    bool autoMargin = false;       // am: writing the last column wraps
    bool eatsNewline = false;      // xenl: ... but only with the next character
    int colours = 0;               // 0 where the terminal cannot set both colours
    int lines = 0;                 // the size terminfo gives, 0 where it gives none
    int columns = 0;

    // The terminfo entry loaded for this process (setupterm).
    static TerminalCapabilities ofLoadedEntry();
    // The entry of a terminal type, loaded for the call alone. Throws
    // std::runtime_error when the system does not know the type.
    static TerminalCapabilities ofType(const std::string& term);
};

// The terminal's terminfo description, loaded for standard output (so
// that ofLoadedEntry and the key strings read it) and released with the
// value. Throws std::runtime_error when the system does not know TERM.
class TerminfoEntry {
  public:
    TerminfoEntry();
    ~TerminfoEntry();
    TerminfoEntry(const TerminfoEntry&) = delete;
    TerminfoEntry& operator=(const TerminfoEntry&) = delete;
};

// A capability with its parameters filled in, padding marks dropped; empty
// when the terminal has no such capability.
std::string withParameters(const std::string& capability, int first, int second = 0);

// Terminal emulators need no delays: a "$<5>" padding mark is dropped
// rather than sent.
std::string withoutPadding(const std::string& text);

}  // namespace telidx::terminal
