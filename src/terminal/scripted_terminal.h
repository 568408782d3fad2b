// The terminal of tests: keys come from a script, presented screens are
// counted and kept. A blocking read with the script used up throws
// ScriptExhausted, so a test that expects more keys than it gave fails
// instead of hanging.
//
// Keys are typed in one of three ways: as the program reads them (type: each
// key is pressed once the keys before it were read, so no discard of the
// type-ahead drops it), ahead (typeAhead: already in the terminal's input,
// dropped by a discard while unread), or while the program waits on a
// device (typeDuringDeviceWait: only such a key ends a wait on a device; a
// wait with none before it waits on the device itself, in poll).
//
// A terminal of 24 rows shows on each presented screen the window that
// console::ScreenWindow chooses, as the terminfo backend does.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_window.h"
#include "console/terminal.h"

namespace telidx::terminal {

class ScriptExhausted : public std::runtime_error {
  public:
    ScriptExhausted() : std::runtime_error("the key script is used up") {}
};

class ScriptedTerminal final : public console::Terminal {
  public:
    // rows: the terminal's, 24 or more.
    explicit ScriptedTerminal(int rows = console::Screen::kRows) : window_(rows) {}

    // Appends keys in the script form of parseKeys, pressed as they are read.
    void type(std::string_view script);
    void type(const console::Key& key) { keys_.push_back({key, Pressed::AsRead}); }
    // Appends keys typed ahead.
    void typeAhead(std::string_view script);
    // Appends keys pressed while the program waits on a device.
    void typeDuringDeviceWait(std::string_view script);
    // Makes the next blocking read throw Terminated(signal).
    void terminateAtNextWait(int signal) { terminateSignal_ = signal; }

    std::size_t keysLeft() const { return keys_.size(); }
    int presentCount() const { return presentCount_; }
    const console::Screen& lastPresented() const { return last_; }
    bool finished() const { return finished_; }
    // How often the type-ahead was discarded, and what had last been
    // presented when it last was.
    int discardCount() const { return discardCount_; }
    const console::Screen& presentedAtLastDiscard() const { return presentedAtDiscard_; }

    // How often the bell rang.
    int bellCount() const { return bellCount_; }
    // How often the program waited on a device, and what it had presented
    // at the last of those waits.
    int deviceWaitCount() const { return deviceWaitCount_; }
    const console::Screen& presentedAtLastDeviceWait() const { return presentedAtDeviceWait_; }

    // The first screen row the terminal showed at the last presentation,
    // and the text of one of its rows (1 to 24 or 25) then.
    int windowTop() const { return window_.top(); }
    // The first row shown at each presentation, in turn.
    const std::vector<int>& windowTops() const { return windowTops_; }
    std::string shownRow(int terminalRow) const {
        return last_.rowText(window_.screenRow(terminalRow));
    }

    void present(const console::Screen& screen) override;
    std::optional<console::Key> readKey(console::Wait wait) override;
    std::optional<console::Key> readKeyOrInput(int fd, std::chrono::milliseconds timeout) override;
    void discardTypeahead() override;
    void bell() override { ++bellCount_; }
    void checkTerminated() override;
    void finish(const console::Screen& screen) override;

  private:
    enum class Pressed { AsRead, Ahead, DuringDeviceWait };
    struct ScriptKey {
        console::Key key;
        Pressed pressed;
    };
    void append(std::string_view script, Pressed pressed);

    std::deque<ScriptKey> keys_;
    int presentCount_ = 0;
    console::Screen last_;
    console::ScreenWindow window_;
    std::vector<int> windowTops_;
    bool finished_ = false;
    int terminateSignal_ = 0;
    int discardCount_ = 0;
    console::Screen presentedAtDiscard_;
    int bellCount_ = 0;
    int deviceWaitCount_ = 0;
    console::Screen presentedAtDeviceWait_;
};

}  // namespace telidx::terminal
