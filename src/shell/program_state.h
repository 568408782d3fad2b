// The one program state of TELIDX: the console, the phone book, the modem
// settings, the function-key texts and whether the modem has been
// initialised in this run. Every screen gets it by reference; there is no
// other mutable state.
#pragma once

#include <string>
#include <utility>

#include "console/console.h"
#include "files/macro_table.h"
#include "phonebook/phone_book.h"
#include "shell/modem_config.h"

namespace telidx::shell {

struct ProgramState {
    explicit ProgramState(console::Console c) : console(std::move(c)) {}

    console::Console console;
    phonebook::PhoneBook book;
    ModemConfig modem;
    files::MacroTable macros;
    bool modemInitialised = false;

    // The book holds entries typed, changed, deleted or sorted since the last
    // save or load; a termination signal then saves it to SAVEDnnn.FON.
    bool bookChanged = false;
    // The password line of the file the book was loaded from, reused for that
    // emergency save so the file opens with the same password.
    std::string loadedPasswordLine = "NOPASSWORD";
};

}  // namespace telidx::shell
