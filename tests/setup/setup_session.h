// A TELCONF console for tests: a scripted terminal and a virtual clock over
// a chosen directory (which need not exist, to make writes fail).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace telidx::setup::testing {

class SetupSession {
  public:
    explicit SetupSession(std::filesystem::path directory)
        : SetupSession(std::make_unique<console::ScriptedTerminal>(), std::move(directory)) {}

    void keys(std::string_view script) { terminal_.type(script); }
    console::Console& console() { return console_; }
    console::ScriptedTerminal& terminal() { return terminal_; }

    const console::Screen& screen() const { return console_.screen(); }
    const console::Cell& cell(int row, int column) const { return screen().cellAt(row, column); }
    std::string text(int row, int column, int length) const {
        return screen().textAt(row, column, length);
    }
    // The row's text with trailing blanks removed.
    std::string row(int r) const {
        std::string line = screen().rowText(r);
        line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }

  private:
    static console::ConsoleOptions optionsFor(std::filesystem::path directory) {
        console::ConsoleOptions options;
        options.directory = std::move(directory);
        return options;
    }

    SetupSession(std::unique_ptr<console::ScriptedTerminal> terminal,
                 std::filesystem::path directory)
        : terminal_(*terminal),
          console_(std::move(terminal), std::make_unique<console::VirtualClock>(),
                   optionsFor(std::move(directory))) {}

    console::ScriptedTerminal& terminal_;
    console::Console console_;
};

}  // namespace telidx::setup::testing
