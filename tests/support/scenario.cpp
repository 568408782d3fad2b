// The scenario fixture: the program state on the test's terminal and clock,
// in a temporary directory.
#include "support/scenario.h"

namespace telidx::testing {

// Sets up the program state for a screen test and reads back what the screen drew. Both
// constructors end in build(), which hands the terminal and clock to the console inside state_ and
// keeps plain pointers to them. Tests can then fill the book with addEntry(), run a screen and
// look at row() or rows().
ScenarioTest::ScenarioTest()
    : ScenarioTest([] {
          return Seams{std::make_unique<terminal::ScriptedTerminal>(),
                       std::make_unique<console::VirtualClock>()};
      }) {}

ScenarioTest::ScenarioTest(const std::function<Seams()>& makeSeams) {
    build(makeSeams());
}

void ScenarioTest::build(Seams seams) {
    // Taken before the moves below, which leave both unique_ptrs null.
    terminal_ = seams.terminal.get();
    clock_ = seams.clock.get();
    state_ = std::make_unique<screen_kit::ProgramState>(
        console::Console(std::move(seams.terminal), std::move(seams.clock)),
        platform::Directory(dir_.path()));
    // No test reaches a real printer or lock directory unless it asks to.
    state_->printer.deviceDirectory = dir_.path() / "no-devices";
    state_->printer.spooler = (dir_.path() / "no-spooler").string();
    state_->serialLockDirectory = dir_.path() / "locks";
}

std::string ScenarioTest::row(int r) const {
    std::string text = screen().rowText(r);
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole string goes;
    // "AB  " is cut from index 2.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::vector<std::string> ScenarioTest::rows(int first, int last) const {
    std::vector<std::string> result;
    for (int r = first; r <= last; ++r) result.push_back(row(r));
    return result;
}

void ScenarioTest::runUntilKeysRunOut(const std::function<void()>& fn) {
    // An exception of another type passes through to the test.
    try {
        fn();
    } catch (const terminal::ScriptExhausted&) {
        return;
    }
    ADD_FAILURE() << "the screen ended before the key script ran out";
}

void ScenarioTest::addEntry(std::initializer_list<std::string_view> fields) {
    phonebook::PhoneBook& b = state_->book;
    const int position = b.entryCount() + 1;
    phonebook::PhoneEntry& entry = b.entry(position);
    // Resets the slot, so a short field list leaves nothing of an older entry behind.
    entry = phonebook::PhoneEntry{};
    int i = 1;
    for (const std::string_view field : fields) entry.field(i++) = std::string(field);
    b.setEntryCount(position);
}

}  // namespace telidx::testing
