// The save of an unsaved book when the program is told to end.
#include "shell/emergency_save.h"

#include <cstdio>

#include "files/phone_book_file.h"

namespace telidx::shell {

std::optional<std::string> firstFreeSaveName(const console::Console& console) {
    for (int number = 1; number <= 999; ++number) {
        // The longest name, such as SAVED999.FON, takes 12 characters and the terminating null, so
        // 16 is enough.
        char name[16];
        std::snprintf(name, sizeof name, "SAVED%03d.FON", number);
        if (!console.fileExists(name)) return std::string(name);
    }
    return std::nullopt;
}

EmergencySave saveUnsavedBook(ProgramState& state) {
    if (!state.bookChanged) return {};
    const std::optional<std::string> name = firstFreeSaveName(state.console);
    if (!name) {
        return {EmergencySave::Outcome::Failed, "", "SAVED001.FON TO SAVED999.FON ALL EXIST"};
    }
    try {
        files::writePhoneBookFile(state.console, *name, state.loadedPasswordLine, state.book);
    } catch (const console::DeviceError& error) {
        return {EmergencySave::Outcome::Failed, *name, error.reason()};
    }
    // Cleared only once the write has returned; after a failure the book still counts as changed,
    // and a later call tries again.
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

}  // namespace telidx::shell
