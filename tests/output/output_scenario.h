// The fixture of the search and print scenarios: the real screens on a
// terminal whose keys can be made to arrive at set moments of a virtual
// clock, in a temporary directory, with a printer that has no device and
// hands its printout to a stand-in spooler script that keeps what it gets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/keys.h"
#include "console/scripted_terminal.h"
#include "console/terminal.h"
#include "shell/program_state.h"
#include "support/temp_dir.h"

namespace telidx::output::testing {

// Keys in script order, each released once the virtual clock has slept a
// given time. A blocking read lets the clock run on to the next key; with no
// key left it throws ScriptExhausted.
class TimedTerminal final : public console::Terminal {
  public:
    explicit TimedTerminal(console::VirtualClock& clock) : clock_(clock) {}

    void type(std::string_view script, double after = 0) {
        for (const console::Key& key : console::parseKeys(script)) keys_.push_back({after, key});
    }
    std::size_t keysLeft() const { return keys_.size(); }
    // How far blocking reads have moved the clock on to a key's moment.
    double waited() const { return waited_; }

    void present(const console::Screen&) override {}
    std::optional<console::Key> readKey(console::Wait wait) override {
        if (keys_.empty()) {
            if (wait == console::Wait::Block) throw console::ScriptExhausted();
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
    void checkTerminated() override {}
    void finish(const console::Screen&) override {}

  private:
    struct TimedKey {
        double after;
        console::Key key;
    };
    console::VirtualClock& clock_;
    std::deque<TimedKey> keys_;
    double waited_ = 0;
};

class OutputScenario : public ::testing::Test {
  protected:
    OutputScenario() {
        std::filesystem::create_directory(dir_ / "nodevices");
        dir_.write("spooler.sh", "#!/bin/sh\ncat >> '" + (dir_ / "printed").string() +
                                     "'\necho job >> '" + (dir_ / "jobs").string() + "'\n");
        std::filesystem::permissions(dir_ / "spooler.sh", std::filesystem::perms::owner_all);
        usePrinter(stubPrinter());
    }

    // The printer options of the stand-in spooler, no devices.
    console::PrinterOptions stubPrinter() const {
        console::PrinterOptions options;
        options.deviceDirectory = dir_ / "nodevices";
        options.spooler = (dir_ / "spooler.sh").string();
        return options;
    }

    // Starts over with a fresh console using these printer options; the
    // book is kept.
    void usePrinter(const console::PrinterOptions& printer) {
        auto clock = std::make_unique<console::VirtualClock>();
        auto terminal = std::make_unique<TimedTerminal>(*clock);
        clock_ = clock.get();
        terminal_ = terminal.get();
        console::ConsoleOptions options;
        options.directory = dir_.path();
        options.printer = printer;
        phonebook::PhoneBook book = state_ ? state_->book : phonebook::PhoneBook{};
        state_ = std::make_unique<shell::ProgramState>(
            console::Console(std::move(terminal), std::move(clock), options));
        state_->book = book;
    }

    shell::ProgramState& state() { return *state_; }
    phonebook::PhoneBook& book() { return state_->book; }
    console::VirtualClock& clock() { return *clock_; }
    const telidx::testing::TempDir& dir() const { return dir_; }
    const console::Screen& screen() const { return state_->console.screen(); }
    const console::Cell& cell(int row, int column) const { return screen().cellAt(row, column); }
    std::size_t keysLeft() const { return terminal_->keysLeft(); }
    // The time the program itself slept (its pauses), not counting the
    // clock moved on while it waited for a key.
    double pausedSeconds() const { return clock_->totalSlept() - terminal_->waited(); }

    void keys(std::string_view script) { terminal_->type(script); }
    // Keys that arrive once the program has slept this many seconds.
    void keysAfter(double seconds, std::string_view script) { terminal_->type(script, seconds); }

    std::string text(int row, int column, int length) const {
        return screen().textAt(row, column, length);
    }
    // The row's text with trailing blanks removed.
    std::string row(int r) const {
        std::string line = screen().rowText(r);
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }
    // Rows from first to last, trailing blanks removed.
    std::vector<std::string> rows(int first, int last) const {
        std::vector<std::string> result;
        for (int r = first; r <= last; ++r) result.push_back(row(r));
        return result;
    }

    // Runs fn until it waits for a key the script does not have; fails the
    // test if fn returns instead.
    void runUntilKeysRunOut(const std::function<void()>& fn) {
        try {
            fn();
            ADD_FAILURE() << "the screen ended before the key script was used up";
        } catch (const console::ScriptExhausted&) {
        }
    }

    void addEntry(std::initializer_list<std::string_view> fields) {
        const int position = book().entryCount() + 1;
        int i = 1;
        for (const std::string_view field : fields) book().entry(position).field(i++) = field;
        book().setEntryCount(position);
    }

    // What the stand-in spooler was given, all jobs in order.
    std::string printed() const { return dir_.exists("printed") ? dir_.read("printed") : ""; }
    // How many times the spooler ran.
    int spoolerJobs() const {
        const std::string jobs = dir_.exists("jobs") ? dir_.read("jobs") : "";
        return static_cast<int>(std::count(jobs.begin(), jobs.end(), '\n'));
    }

  private:
    telidx::testing::TempDir dir_;
    console::VirtualClock* clock_ = nullptr;
    TimedTerminal* terminal_ = nullptr;
    std::unique_ptr<shell::ProgramState> state_;
};

}  // namespace telidx::output::testing
