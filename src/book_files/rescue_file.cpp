// The rescue file of an unsaved book, and its note for the next start.
#include "book_files/rescue_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "text/field_reader.h"
#include "text/secret.h"

namespace telidx::book_files {
namespace {

constexpr int kLastSaveNumber = 999;

// The note of rescues not yet told: their names, one a line. Hidden, as the
// temporary files of a write are, so that no listing shows it.
constexpr std::string_view kNoteName = ".telidx-rescued";

// The note is the program's own file, always spelled so: looked for by its
// name alone, not among every entry in other letters (which would read the
// whole of a large directory at every start).
bool holdsNote(const platform::Directory& directory) {
    return platform::entryExists(directory.path() / kNoteName);
}

// SAVED001.FON to SAVED999.FON.
std::vector<std::string> saveNames() {
    std::vector<std::string> names;
    names.reserve(kLastSaveNumber);
    for (int number = 1; number <= kLastSaveNumber; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "SAVED%03d.FON", number);
        names.emplace_back(name);
    }
    return names;
}

// The names the note holds whose files are still there, in order.
std::vector<std::string> notedNames(const platform::Directory& directory) {
    std::vector<std::string> names;
    const std::string note = directory.read(kNoteName);
    text::FieldReader lines(note);
    while (const std::optional<std::string> name = lines.readLine()) {
        if (!name->empty() && directory.holds(*name) &&
            std::find(names.begin(), names.end(), *name) == names.end()) {
            names.push_back(*name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string baseName(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.find('.')));
}

std::string noticeOf(const std::vector<std::string>& names) {
    if (names.size() == 1) {
        return "THE BOOK LEFT UNSAVED LAST TIME IS IN " + names.front() + ": LOAD IT AS " +
               baseName(names.front());
    }
    return std::to_string(names.size()) + " BOOKS LEFT UNSAVED LAST TIME ARE IN " + names.front() +
           " TO " + names.back() + ": LOAD THEM";
}

}  // namespace

Rescue saveUnsavedBook(screen_kit::ProgramState& state) {
    if (!state.bookChanged) return {};
    // The password line may be an earlier file's plain password.
    std::string bytes = phonebook::phoneBookFileText(state.loadedPasswordLine.view(), state.book);
    const text::WipeOnExit wipeBytes(bytes);
    const platform::NewFileMode mode = state.loadedPasswordLine.view() == phonebook::kNoPassword
                                           ? platform::NewFileMode::Usual
                                           : platform::NewFileMode::OwnerOnly;
    std::optional<std::string> name;
    try {
        name = state.directory.createUnderFreeName(saveNames(), bytes, mode);
    } catch (const platform::Failure& error) {
        return {Rescue::Outcome::Failed, "", error.reason()};
    }
    if (!name) {
        return {Rescue::Outcome::Failed, "", "SAVED001.FON TO SAVED999.FON ALL EXIST"};
    }
    state.bookChanged = false;
    return {Rescue::Outcome::Saved, *name, ""};
}

std::string describe(const Rescue& rescue) {
    switch (rescue.outcome) {
        case Rescue::Outcome::NothingToSave:
            return "";
        case Rescue::Outcome::Saved:
            return "TELIDX: THE UNSAVED PHONE BOOK WAS SAVED TO " + rescue.fileName;
        case Rescue::Outcome::Failed:
            return "TELIDX: THE UNSAVED PHONE BOOK COULD NOT BE SAVED: " + rescue.reason;
    }
    return "";
}

void rescueUnsavedBook(screen_kit::ProgramState& state) {
    const std::string told = describe(saveUnsavedBook(state));
    if (!told.empty()) state.closingLines.push_back(told);
}

void noteForNextStart(const platform::Directory& directory, std::string_view fileName) {
    try {
        std::string note = holdsNote(directory) ? directory.read(kNoteName) : "";
        note.append(fileName).append("\r\n");
        directory.replace(kNoteName, note);
    } catch (const platform::Failure&) {
    }
}

std::optional<std::string> takeRescueNotice(const platform::Directory& directory) {
    std::vector<std::string> names;
    try {
        if (!holdsNote(directory)) return std::nullopt;
        names = notedNames(directory);
        directory.remove(kNoteName);
    } catch (const platform::Failure&) {
        // A note that cannot be read waits for a later start; one that
        // cannot be removed is told again then.
    }
    if (names.empty()) return std::nullopt;
    return noticeOf(names);
}

}  // namespace telidx::book_files
