// The contact commands as the program's main runs them: standard streams,
// the no-echo password prompt on the terminal, the current directory. The
// tests against other programs run it.
#include <iostream>
#include <string_view>
#include <vector>

#include "contacts/contacts_command.h"
#include "contacts/password_prompt.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    telidx::contacts::CommandIo io{std::cin, std::cout, std::cerr,
                                   telidx::contacts::askPasswordOnTerminal};
    return telidx::contacts::runCommandLine(arguments, io);
}
