// The terminal's capabilities, read from its terminfo description.
#include "terminal/terminal_capabilities.h"

#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

// term.h defines every capability name as a macro; these clash with the
// fields of the same names.
#undef cup
#undef hpa
#undef vpa
#undef cuf
#undef cub
#undef cud1
#undef cuu1
#undef cub1
#undef cr
#undef clear
#undef el
#undef ech
#undef rep
#undef csr
#undef ind
#undef indn
#undef ri
#undef rin
#undef sgr0
#undef bold
#undef blink
#undef setaf
#undef setab
#undef smacs
#undef rmacs
#undef enacs
#undef acsc
#undef smcup
#undef rmcup
#undef civis
#undef cnorm
#undef bel
#undef lines
#undef columns

namespace telidx::terminal {
namespace {

// Reads from the entry that is current in cur_term. tigetstr gives null for a capability the
// terminal lacks and -1 for a name that is no string capability; both become the empty string,
// which stands for "not available" in the rest of the code.
std::string terminfoString(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return withoutPadding(value);
}

// An absent flag gives 0 and a name that is no flag gives -1, so only a positive answer counts as
// set.
bool terminfoFlag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
}

// Absent numbers come back negative and are raised to 0.
int terminfoNumber(const char* name) {
    return std::max(tigetnum(const_cast<char*>(name)), 0);
}

}  // namespace

// Drops each delay mark from "$<" to the next ">": "ab$<5>cd" becomes "abcd". A "$<" that is never
// closed is kept as plain text.
std::string withoutPadding(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                // The loop's own increment then steps past the ">".
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Fills in a capability's parameters; one that takes a single parameter ignores the second. A cup
// of "\E[%i%p1%d;%p2%dH" with 4 and 9 ends in "[5;10H", since %i counts both from 1.
std::string withParameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* filled = tiparm(capability.c_str(), first, second);
    // tiparm's result lies in a buffer the library reuses, so it is copied before returning.
    return filled == nullptr ? std::string() : withoutPadding(filled);
}

TerminfoEntry::TerminfoEntry() {
    int status = 0;
    // A null name means the type in TERM. Passing &status makes setupterm return an error instead
    // of printing a message and ending the program.
    if (setupterm(nullptr, STDOUT_FILENO, &status) != 0) {
        throw std::runtime_error("the terminal type (TERM) is unknown to this system");
    }
}

TerminfoEntry::~TerminfoEntry() {
    // Frees whichever entry is current, so code that loads another must put this one back first,
    // as ofType does.
    del_curterm(cur_term);
}

TerminalCapabilities TerminalCapabilities::ofLoadedEntry() {
    TerminalCapabilities c;
    for (auto [field, name] : {std::pair{&c.cup, "cup"}, {&c.hpa, "hpa"},     {&c.vpa, "vpa"},
                               {&c.cuf, "cuf"},          {&c.cub, "cub"},     {&c.cud1, "cud1"},
                               {&c.cuu1, "cuu1"},        {&c.cub1, "cub1"},   {&c.cr, "cr"},
                               {&c.clear, "clear"},      {&c.el, "el"},       {&c.ech, "ech"},
                               {&c.rep, "rep"},          {&c.csr, "csr"},     {&c.ind, "ind"},
                               {&c.indn, "indn"},        {&c.ri, "ri"},       {&c.rin, "rin"},
                               {&c.sgr0, "sgr0"},        {&c.bold, "bold"},   {&c.blink, "blink"},
                               {&c.setaf, "setaf"},      {&c.setab, "setab"}, {&c.smacs, "smacs"},
                               {&c.rmacs, "rmacs"},      {&c.enacs, "enacs"}, {&c.acsc, "acsc"},
                               {&c.smcup, "smcup"},      {&c.rmcup, "rmcup"}, {&c.civis, "civis"},
                               {&c.cnorm, "cnorm"},      {&c.bel, "bel"}}) {
        *field = terminfoString(name);
    }
    c.backColourErase = terminfoFlag("bce");
    c.autoMargin = terminfoFlag("am");
    c.eatsNewline = terminfoFlag("xenl");
    const int colours = terminfoNumber("colors");
    // Colours count only when both foreground and background can be set and there are at least 8;
    // otherwise the field keeps its default.
    if (!c.setaf.empty() && !c.setab.empty() && colours >= 8) c.colours = colours;
    c.lines = terminfoNumber("lines");
    c.columns = terminfoNumber("cols");
    return c;
}

TerminalCapabilities TerminalCapabilities::ofType(const std::string& term) {
    TERMINAL* const before = cur_term;
    int status = 0;
    if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0) {
        // The caller's entry is made current again on failure too.
        set_curterm(before);
        throw std::runtime_error("the terminal type " + term + " is unknown to this system");
    }
    // Must run while the new entry is still current; the strings are copies and outlive it.
    TerminalCapabilities capabilities = ofLoadedEntry();
    // set_curterm returns the entry it replaces, so the loaded one is freed only once cur_term no
    // longer points to it.
    TERMINAL* const loaded = set_curterm(before);
    del_curterm(loaded);
    return capabilities;
}

}  // namespace telidx::terminal
