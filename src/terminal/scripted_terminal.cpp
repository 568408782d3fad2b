// The scripted terminal of tests.
#include "terminal/scripted_terminal.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace telidx::terminal {

using console::Key;
using console::Screen;
using console::Terminated;
using console::Wait;

// Each key keeps its own way of being pressed, so the three kinds can lie mixed in one queue and
// are still read strictly in the order appended.
void ScriptedTerminal::append(std::string_view script, Pressed pressed) {
    for (const Key& key : console::parseKeys(script)) keys_.push_back({key, pressed});
}

void ScriptedTerminal::type(std::string_view script) {
    append(script, Pressed::AsRead);
}

void ScriptedTerminal::typeAhead(std::string_view script) {
    append(script, Pressed::Ahead);
}

void ScriptedTerminal::typeDuringDeviceWait(std::string_view script) {
    append(script, Pressed::DuringDeviceWait);
}

void ScriptedTerminal::present(const Screen& screen) {
    ++presentCount_;
    last_ = screen;
    // shownRow reads last_ through window_, so both must move on the same screen.
    windowTops_.push_back(window_.follow(screen));
}

std::optional<Key> ScriptedTerminal::readKey(Wait wait) {
    // A pending termination comes before keys still waiting; a read that does not block leaves it
    // pending.
    if (wait == Wait::Block) {
        checkTerminated();
        if (keys_.empty()) throw ScriptExhausted();
    }
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front().key;
    keys_.pop_front();
    return key;
}

std::optional<Key> ScriptedTerminal::readKeyOrInput(int fd, std::chrono::milliseconds timeout) {
    checkTerminated();
    ++deviceWaitCount_;
    presentedAtDeviceWait_ = last_;
    // Only the front key counts: with an AsRead key ahead of it, a DuringDeviceWait key ends no
    // wait until the first is read.
    if (!keys_.empty() && keys_.front().pressed == Pressed::DuringDeviceWait) {
        const Key key = keys_.front().key;
        keys_.pop_front();
        return key;
    }
    // The 64-bit count is capped at INT_MAX, as poll takes an int; a negative one waits without
    // limit.
    pollfd device{fd, POLLIN, 0};
    ::poll(&device, 1, static_cast<int>(std::min<std::int64_t>(timeout.count(), INT_MAX)));
    // Ready, timed out and failed all end here, so the caller must look at the device itself.
    return std::nullopt;
}

// A key pressed as the program reads is not pressed yet while an earlier
// one waits, nor is anything after it.
void ScriptedTerminal::discardTypeahead() {
    while (!keys_.empty() && keys_.front().pressed == Pressed::Ahead) keys_.pop_front();
    ++discardCount_;
    presentedAtDiscard_ = last_;
}

void ScriptedTerminal::checkTerminated() {
    if (terminateSignal_ != 0) {
        const int signal = terminateSignal_;
        // Cleared before the throw, so one request ends one wait and the next call passes.
        terminateSignal_ = 0;
        throw Terminated(signal);
    }
}

void ScriptedTerminal::finish(const Screen& screen) {
    finished_ = true;
    last_ = screen;
}

}  // namespace telidx::terminal
