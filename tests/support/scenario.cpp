// The scenario fixture: the program state on a scripted terminal and a
// virtual clock, in a temporary directory.
#include "support/scenario.h"

namespace telidx::testing {

ScenarioTest::ScenarioTest() {
    build(defaultOptions());
}

console::ConsoleOptions ScenarioTest::defaultOptions() const {
    console::ConsoleOptions options;
    options.directory = dir_.path();
    // No test reaches a real printer or lock directory unless it asks to.
    options.printer.deviceDirectory = dir_.path() / "no-devices";
    options.printer.spooler = (dir_.path() / "no-spooler").string();
    options.lockDirectory = dir_.path() / "locks";
    return options;
}

void ScenarioTest::build(console::ConsoleOptions options) {
    auto terminal = std::make_unique<console::ScriptedTerminal>();
    auto clock = std::make_unique<console::VirtualClock>();
    terminal_ = terminal.get();
    clock_ = clock.get();
    state_ = std::make_unique<shell::ProgramState>(
        console::Console(std::move(terminal), std::move(clock), std::move(options)));
}

void ScenarioTest::useConsoleOptions(const std::function<void(console::ConsoleOptions&)>& change) {
    console::ConsoleOptions options = defaultOptions();
    change(options);
    options.directory = dir_.path();
    build(std::move(options));
}

std::string ScenarioTest::row(int r) const {
    std::string text = screen().rowText(r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

void ScenarioTest::runUntilKeysRunOut(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const console::ScriptExhausted&) {
        return;
    }
    ADD_FAILURE() << "the screen ended before the key script ran out";
}

void ScenarioTest::addEntry(std::initializer_list<std::string_view> fields) {
    phonebook::PhoneBook& b = state_->book;
    const int position = b.entryCount() + 1;
    phonebook::PhoneEntry& entry = b.entry(position);
    entry = phonebook::PhoneEntry{};
    int i = 1;
    for (const std::string_view field : fields) entry.field(i++) = std::string(field);
    b.setEntryCount(position);
}

}  // namespace telidx::testing
