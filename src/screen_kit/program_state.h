// The one program state of TELIDX: the console (whose keyboard holds the
// function-key texts), the directory it works in and the devices it may
// use, the phone book, the modem settings and whether the modem has been
// initialised in this run. Every screen gets it by reference; there is no
// other mutable state.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "phonebook/password.h"
#include "phonebook/phone_book.h"
#include "phonebook/phone_config.h"
#include "phonebook/text_lines.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "text/secret_text.h"

namespace telidx::screen_kit {

struct ProgramState {
    explicit ProgramState(console::Console c, platform::Directory d = platform::Directory())
        : console(std::move(c)), directory(std::move(d)) {}

    console::Console console;
    platform::Directory directory;
    platform::PrinterOptions printer;
    std::filesystem::path serialLockDirectory = "/var/lock";  // UUCP lock files

    phonebook::PhoneBook book;
    phonebook::ModemConfig modem;
    bool modemInitialised = false;

    // The book holds entries typed, changed, deleted or sorted since the last
    // save or load; a quit, a load over it or a termination signal then saves
    // it to SAVEDnnn.FON.
    bool bookChanged = false;
    // The password line of the file the book was loaded from, reused for that
    // rescue file so the file opens with the same password. It may be an
    // earlier file's plain password (kept when there was no memory to hash
    // it), and is held as one.
    text::SecretText loadedPasswordLine{phonebook::kNoPassword};

    // Lines for standard error once the screens are closed: where a book
    // with unsaved changes went when a quit or a load left it.
    std::vector<std::string> closingLines;

    // Replaces loadedPasswordLine; the old line is wiped. A file's password
    // line is never longer than a typed line, and always fits.
    static_assert(phonebook::kLongestTypedLine <= text::SecretText::kCapacity);
    void keepPasswordLine(std::string_view line) { loadedPasswordLine = text::SecretText(line); }
};

}  // namespace telidx::screen_kit
