// The fixture of the search and print scenarios: the scenario fixture on a
// terminal whose keys can be made to arrive at set moments of a virtual
// clock, with a printer that has no device and hands its printout to a
// stand-in spooler script that keeps what it gets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/terminal.h"
#include "screen_kit/program_state.h"
#include "support/scenario.h"
#include "terminal/scripted_terminal.h"

namespace telidx::testing {

// Keys in script order, each released once the virtual clock has slept a
// given time. A blocking read lets the clock run on to the next key; with no
// key left it throws ScriptExhausted. Keys are pressed as the program reads
// them (type), or ahead (typeAhead): a discard of the type-ahead drops those
// released and unread.
class TimedTerminal final : public console::Terminal {
  public:
    explicit TimedTerminal(console::VirtualClock& clock) : clock_(clock) {}

    void type(std::string_view script, double after = 0) { append(script, after, false); }
    void typeAhead(std::string_view script, double after = 0) { append(script, after, true); }
    std::size_t keysLeft() const { return keys_.size(); }
    // How far blocking reads have moved the clock on to a key's moment.
    double waited() const { return waited_; }

    void present(const console::Screen&) override {}
    std::optional<console::Key> readKey(console::Wait wait) override {
        if (keys_.empty()) {
            if (wait == console::Wait::Block) throw terminal::ScriptExhausted();
            return std::nullopt;
        }
        const double due = keys_.front().after - clock_.totalSlept();
        if (due > 0) {
            if (wait == console::Wait::Poll) return std::nullopt;
            clock_.advance(due);
            waited_ += due;
        }
        const console::Key key = keys_.front().key;
        keys_.pop_front();
        return key;
    }
    // No device is waited on in these scenarios.
    std::optional<console::Key> readKeyOrInput(int, std::chrono::milliseconds) override {
        throw std::logic_error("a wait on a device in a scenario without devices");
    }
    void discardTypeahead() override {
        while (!keys_.empty() && keys_.front().typedAhead &&
               keys_.front().after <= clock_.totalSlept()) {
            keys_.pop_front();
        }
    }
    // The count-th check (1 for the next) throws Terminated(signal).
    void terminateAtCheck(int count, int signal) {
        checksLeft_ = count;
        signal_ = signal;
    }
    void checkTerminated() override {
        if (checksLeft_ > 0 && --checksLeft_ == 0) throw console::Terminated(signal_);
    }
    void bell() override {}
    void finish(const console::Screen&) override {}

  private:
    struct TimedKey {
        double after;
        console::Key key;
        bool typedAhead;
    };
    void append(std::string_view script, double after, bool typedAhead) {
        for (const console::Key& key : console::parseKeys(script)) {
            keys_.push_back({after, key, typedAhead});
        }
    }
    console::VirtualClock& clock_;
    std::deque<TimedKey> keys_;
    double waited_ = 0;
    int checksLeft_ = 0;
    int signal_ = 0;
};

class OutputScenario : public telidx::testing::ScenarioTest {
  protected:
    OutputScenario() : ScenarioTest(timedSeams) {
        std::filesystem::create_directory(dir() / "nodevices");
        dir().write("spooler.sh", "#!/bin/sh\ncat >> '" + (dir() / "printed").string() +
                                      "'\necho job >> '" + (dir() / "jobs").string() + "'\n");
        std::filesystem::permissions(dir() / "spooler.sh", std::filesystem::perms::owner_all);
        usePrinter(stubPrinter());
    }

    // The printer options of the stand-in spooler, no devices, and no
    // lpstat (the machine's own must not decide the messages).
    platform::PrinterOptions stubPrinter() const {
        platform::PrinterOptions options;
        options.deviceDirectory = dir() / "nodevices";
        options.spooler = (dir() / "spooler.sh").string();
        options.schedulerStatus = (dir() / "no-lpstat").string();
        return options;
    }

    void usePrinter(const platform::PrinterOptions& printer) { state().printer = printer; }

    TimedTerminal& timedTerminal() const { return terminalAs<TimedTerminal>(); }
    std::size_t keysLeft() const { return timedTerminal().keysLeft(); }
    // The time the program itself slept (its pauses), not counting the
    // clock moved on while it waited for a key.
    double pausedSeconds() const { return clock().totalSlept() - timedTerminal().waited(); }

    void keys(std::string_view script) { timedTerminal().type(script); }
    void keysAhead(std::string_view script) { timedTerminal().typeAhead(script); }
    // Keys that arrive once the program has slept this many seconds.
    void keysAfter(double seconds, std::string_view script) {
        timedTerminal().type(script, seconds);
    }

    // What the stand-in spooler was given, all jobs in order.
    std::string printed() const { return dir().exists("printed") ? dir().read("printed") : ""; }
    // How many times the spooler ran.
    int spoolerJobs() const {
        const std::string jobs = dir().exists("jobs") ? dir().read("jobs") : "";
        return static_cast<int>(std::count(jobs.begin(), jobs.end(), '\n'));
    }

  private:
    static telidx::testing::Seams timedSeams() {
        auto clock = std::make_unique<console::VirtualClock>();
        auto terminal = std::make_unique<TimedTerminal>(*clock);
        return {std::move(terminal), std::move(clock)};
    }
};

}  // namespace telidx::testing
