// The save of an unsaved book when the program is told to end.
#include "shell/emergency_save.h"

#include <cstdio>

#include "files/phone_book_file.h"

namespace telidx::shell {

std::optional<std::string> firstFreeSaveName(const console::Console& console) {
    for (int number = 1; number <= 999; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "SAVED%03d.FON", number);
        if (!console.fileExists(name)) return std::string(name);
    }
    return std::nullopt;
}

std::optional<std::string> saveUnsavedBook(ProgramState& state) {
    if (!state.bookChanged) return std::nullopt;
    const std::optional<std::string> name = firstFreeSaveName(state.console);
    if (!name) return std::nullopt;
    try {
        files::writePhoneBookFile(state.console, *name, state.loadedPasswordLine, state.book);
    } catch (const console::DeviceError&) {
        return std::nullopt;
    }
    state.bookChanged = false;
    return name;
}

}  // namespace telidx::shell
