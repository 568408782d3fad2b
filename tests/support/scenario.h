// Scenario tests run the real screens on a terminal and clock of the test's
// choosing (by default a scripted terminal and a virtual clock), in a
// temporary directory, and look at the screen model.
//
//   keys("mybook<Enter>y<Enter>");
//   EXPECT_EQ(savePhoneBook(state()), Destination::MainMenu);
//   EXPECT_EQ(text(3, 5, 10), "INPUT INFO");
//   EXPECT_EQ(cell(3, 5).fg, 12);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "screen_kit/program_state.h"
#include "support/temp_dir.h"
#include "terminal/scripted_terminal.h"

namespace telidx::testing {

// The two seams a console is built on.
struct Seams {
    std::unique_ptr<console::Terminal> terminal;
    std::unique_ptr<console::Clock> clock;
};

class ScenarioTest : public ::testing::Test {
  protected:
    // A scripted terminal and a virtual clock.
    ScenarioTest();
    // Seams of the test's own (keys released at set moments, observers).
    explicit ScenarioTest(const std::function<Seams()>& makeSeams);

    screen_kit::ProgramState& state() { return *state_; }
    console::Console& console() { return state_->console; }
    phonebook::PhoneBook& book() { return state_->book; }
    const TempDir& dir() const { return dir_; }
    // The seams the console runs on, as the types the test gave them.
    template <class TerminalType>
    TerminalType& terminalAs() const {
        return dynamic_cast<TerminalType&>(*terminal_);
    }
    template <class ClockType>
    ClockType& clockAs() const {
        return dynamic_cast<ClockType&>(*clock_);
    }
    // The default seams.
    terminal::ScriptedTerminal& terminal() const {
        return terminalAs<terminal::ScriptedTerminal>();
    }
    console::VirtualClock& clock() const { return clockAs<console::VirtualClock>(); }
    void keys(std::string_view script) { terminal().type(script); }

    const console::Screen& screen() const { return state_->console.screen(); }
    const console::Cell& cell(int row, int column) const { return screen().cellAt(row, column); }
    std::string text(int row, int column, int length) const {
        return screen().textAt(row, column, length);
    }
    // The row's text with trailing blanks removed.
    std::string row(int r) const;
    // Rows first to last, trailing blanks removed.
    std::vector<std::string> rows(int first, int last) const;

    // Runs fn until the key script is used up (the screen then shows what
    // the program drew while waiting for the next key). Fails the test if fn
    // returns instead.
    void runUntilKeysRunOut(const std::function<void()>& fn);

    // Adds an entry at the end of the book with the given fields (the rest
    // empty): company, first, last, title, address, city, state, zip,
    // phone, comment.
    void addEntry(std::initializer_list<std::string_view> fields);

  private:
    void build(Seams seams);

    TempDir dir_;
    console::Terminal* terminal_ = nullptr;
    console::Clock* clock_ = nullptr;
    std::unique_ptr<screen_kit::ProgramState> state_;
};

}  // namespace telidx::testing
