// The terminal of tests: keys come from a script, presented screens are
// counted and kept. A blocking read with the script used up throws
// ScriptExhausted, so a test that expects more keys than it gave fails
// instead of hanging.
#pragma once

#include <deque>
#include <stdexcept>
#include <string_view>

#include "console/terminal.h"

namespace telidx::console {

class ScriptExhausted : public std::runtime_error {
  public:
    ScriptExhausted() : std::runtime_error("the key script is used up") {}
};

class ScriptedTerminal final : public Terminal {
  public:
    // Appends keys in the script form of parseKeys.
    void type(std::string_view script);
    void type(const Key& key) { keys_.push_back(key); }
    // Makes the next blocking read throw Terminated(signal).
    void terminateAtNextWait(int signal) { terminateSignal_ = signal; }

    std::size_t keysLeft() const { return keys_.size(); }
    int presentCount() const { return presentCount_; }
    const Screen& lastPresented() const { return last_; }
    bool finished() const { return finished_; }

    void present(const Screen& screen) override;
    std::optional<Key> readKey(Wait wait) override;
    void checkTerminated() override;
    void finish(const Screen& screen) override;

  private:
    std::deque<Key> keys_;
    int presentCount_ = 0;
    Screen last_;
    bool finished_ = false;
    int terminateSignal_ = 0;
};

}  // namespace telidx::console
