// The scripted terminal of tests.
#include "terminal/scripted_terminal.h"

namespace telidx::terminal {

using console::Key;
using console::Screen;
using console::Terminated;
using console::Wait;

void ScriptedTerminal::append(std::string_view script, bool typedAhead) {
    for (const Key& key : console::parseKeys(script)) keys_.push_back({key, typedAhead});
}

void ScriptedTerminal::type(std::string_view script) {
    append(script, false);
}

void ScriptedTerminal::typeAhead(std::string_view script) {
    append(script, true);
}

void ScriptedTerminal::present(const Screen& screen) {
    ++presentCount_;
    last_ = screen;
    windowTops_.push_back(window_.follow(screen));
}

std::optional<Key> ScriptedTerminal::readKey(Wait wait) {
    if (wait == Wait::Block) {
        checkTerminated();
        if (keys_.empty()) throw ScriptExhausted();
    }
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front().key;
    keys_.pop_front();
    return key;
}

// A key pressed as the program reads is not pressed yet while an earlier
// one waits, nor is anything after it.
void ScriptedTerminal::discardTypeahead() {
    while (!keys_.empty() && keys_.front().typedAhead) keys_.pop_front();
    ++discardCount_;
    presentedAtDiscard_ = last_;
}

void ScriptedTerminal::checkTerminated() {
    if (terminateSignal_ != 0) {
        const int signal = terminateSignal_;
        terminateSignal_ = 0;
        throw Terminated(signal);
    }
}

void ScriptedTerminal::finish(const Screen& screen) {
    finished_ = true;
    last_ = screen;
}

}  // namespace telidx::terminal
