// The save of an unsaved book when the program is told to end.
#include "telidx/emergency_save.h"

#include <cstdio>
#include <vector>

#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "text/secret.h"

namespace telidx::app {

namespace {

// Writes a changed book to the first free name in a numbered series and reports the result as an
// EmergencySave, which describe turns into one line of text. The candidate names are built in
// order up front, and the directory picks among them while creating the file. Both the password
// line and the changed mark come from the shared ProgramState.
constexpr int kLastSaveNumber = 999;

// SAVED001.FON to SAVED999.FON.
std::vector<std::string> saveNames() {
    std::vector<std::string> names;
    names.reserve(kLastSaveNumber);
    for (int number = 1; number <= kLastSaveNumber; ++number) {
        // The longest name, SAVED999.FON, takes 12 characters and a terminator, 13 of the 16.
        char name[16];
        std::snprintf(name, sizeof name, "SAVED%03d.FON", number);
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

EmergencySave saveUnsavedBook(screen_kit::ProgramState& state) {
    if (!state.bookChanged) return {};
    // The password line may be an earlier file's plain password.
    std::string bytes = phonebook::phoneBookFileText(state.loadedPasswordLine.view(), state.book);
    // Declared after bytes, so it is destroyed first, while the string still exists, on every way
    // out below.
    const text::WipeOnExit wipeBytes(bytes);
    const platform::NewFileMode mode = state.loadedPasswordLine.view() == phonebook::kNoPassword
                                           ? platform::NewFileMode::Usual
                                           : platform::NewFileMode::OwnerOnly;
    std::optional<std::string> name;
    try {
        name = state.directory.createUnderFreeName(saveNames(), bytes, mode);
    } catch (const platform::Failure& error) {
        // The book stays marked as changed here and when no name is free, so a later call tries
        // again.
        return {EmergencySave::Outcome::Failed, "", error.reason()};
    }
    if (!name) {
        return {EmergencySave::Outcome::Failed, "", "SAVED001.FON TO SAVED999.FON ALL EXIST"};
    }
    // Cleared only once the file exists; a second call then returns NothingToSave instead of
    // writing another copy.
    state.bookChanged = false;
    return {EmergencySave::Outcome::Saved, *name, ""};
}

std::string describe(const EmergencySave& save) {
    switch (save.outcome) {
        case EmergencySave::Outcome::NothingToSave:
            return "";
        case EmergencySave::Outcome::Saved:
            return "TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO " + save.fileName;
        case EmergencySave::Outcome::Failed:
            return "TELIDX: THE UNSAVED PHONE BOOK COULD NOT BE SAVED: " + save.reason;
    }
    return "";
}

}  // namespace telidx::app
