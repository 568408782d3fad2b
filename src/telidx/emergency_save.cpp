// The save of an unsaved book when the program is told to end.
#include "telidx/emergency_save.h"

#include <cstdio>

#include "phonebook/phone_book_file.h"

namespace telidx::app {

std::optional<std::string> firstFreeSaveName(const platform::Directory& directory) {
    for (int number = 1; number <= 999; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "SAVED%03d.FON", number);
        if (!directory.holds(name)) return std::string(name);
    }
    return std::nullopt;
}

EmergencySave saveUnsavedBook(screen_kit::ProgramState& state) {
    if (!state.bookChanged) return {};
    const std::optional<std::string> name = firstFreeSaveName(state.directory);
    if (!name) {
        return {EmergencySave::Outcome::Failed, "", "SAVED001.FON TO SAVED999.FON ALL EXIST"};
    }
    try {
        state.directory.replace(*name,
                                phonebook::phoneBookFileText(state.loadedPasswordLine, state.book));
    } catch (const platform::Failure& error) {
        return {EmergencySave::Outcome::Failed, *name, error.reason()};
    }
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
