// Scenario tests run the real screens on a scripted terminal and a virtual
// clock, in a temporary directory, and look at the screen model.
//
//   keys("mybook<Enter>y<Enter>");
//   EXPECT_EQ(destinationOf(savePhoneBook(state())), Destination::MainMenu);
//   EXPECT_EQ(text(3, 5, 10), "INPUT INFO");
//   EXPECT_EQ(cell(3, 5).fg, 12);
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/scripted_terminal.h"
#include "shell/program_state.h"
#include "support/temp_dir.h"

namespace telidx::testing {

class ScenarioTest : public ::testing::Test {
  protected:
    ScenarioTest();

    shell::ProgramState& state() { return *state_; }
    console::Console& console() { return state_->console; }
    phonebook::PhoneBook& book() { return state_->book; }
    console::ScriptedTerminal& terminal() { return *terminal_; }
    console::VirtualClock& clock() { return *clock_; }
    const TempDir& dir() const { return dir_; }

    // Rebuilds the program state with changed console options (printer,
    // lock directory); call before typing keys. The directory stays dir().
    void useConsoleOptions(const std::function<void(console::ConsoleOptions&)>& change);

    void keys(std::string_view script) { terminal_->type(script); }
    const console::Screen& screen() const { return state_->console.screen(); }
    const console::Cell& cell(int row, int column) const { return screen().cellAt(row, column); }
    std::string text(int row, int column, int length) const {
        return screen().textAt(row, column, length);
    }
    // The row's text with trailing blanks removed.
    std::string row(int r) const;
    // Runs fn until the key script is used up (the screen then shows what
    // the program drew while waiting for the next key). Fails the test if
    // fn returns instead.
    void runUntilKeysRunOut(const std::function<void()>& fn);

    // Adds an entry at the end of the book with the given fields (the rest
    // empty): company, first, last, title, address, city, state, zip,
    // phone, comment.
    void addEntry(std::initializer_list<std::string_view> fields);

  private:
    void build(console::ConsoleOptions options);
    console::ConsoleOptions defaultOptions() const;

    TempDir dir_;
    console::ScriptedTerminal* terminal_ = nullptr;
    console::VirtualClock* clock_ = nullptr;
    std::unique_ptr<shell::ProgramState> state_;
};

}  // namespace telidx::testing
