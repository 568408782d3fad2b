// PHONE.CFG as TELIDX reads it at start-up: the fuzzed bytes are the file,
// found through the directory listing beside one more file of a fuzzed name.
// The outcome must be what the first three items of the file say, whatever
// the other file is called.
//
// Input: [other file name, NUL,] PHONE.CFG bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/field_reader.h"
#include "fuzz_support.h"
#include "shell/startup.h"

namespace telidx::fuzz {
namespace {

using shell::ConfigurationStatus;

constexpr std::string_view kConfigurationFile = "PHONE.CFG";
constexpr std::size_t kLongestOtherName = 200;

// A name the file system takes: no slash, not "." or "..", not a second
// PHONE.CFG.
std::string otherFileName(std::string_view bytes) {
    std::string name(bytes.substr(0, kLongestOtherName));
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    if (name.empty() || name == "." || name == ".." ||
        console::cp437::upperAscii(name) == kConfigurationFile) {
        return {};
    }
    return name;
}

struct Expected {
    ConfigurationStatus status;
    std::vector<std::string> values;
};

Expected expectedFor(std::string_view file) {
    console::FieldReader reader(file);
    Expected expected{ConfigurationStatus::Loaded, {}};
    while (expected.values.size() < 3) {
        auto item = reader.readField();
        if (!item) return {ConfigurationStatus::Unreadable, {}};
        expected.values.push_back(std::move(*item));
    }
    if (expected.values[0].empty()) expected.status = ConfigurationStatus::Missing;
    return expected;
}

void run(const ScratchDirectory& scratch, std::string_view input) {
    std::string_view file = input;
    std::string other;
    if (const auto nul = input.find('\0'); nul != std::string_view::npos) {
        other = otherFileName(input.substr(0, nul));
        file = input.substr(nul + 1);
    }
    scratch.empty();
    scratch.write(kConfigurationFile, file);
    if (!other.empty()) scratch.write(other, "x");

    auto [terminal, console] = makeScriptedConsole(scratch.path());
    shell::ModemConfig modem;
    const ConfigurationStatus status = shell::loadConfiguration(console, modem);
    const Expected expected = expectedFor(file);

    require(status == expected.status, "start-up outcome differs from the file's items", other);
    require(terminal->keysLeft() == 0, "start-up read keys");
    switch (status) {
        case ConfigurationStatus::Loaded: {
            const std::string port = expected.values[0] == "NOMODEM"
                                         ? expected.values[0]
                                         : expected.values[0] + ",N,8,1";
            require(modem.portSpec == port, "port setting differs", modem.portSpec);
            require(modem.dialPrefix == expected.values[1], "dial prefix differs");
            require(modem.initString == expected.values[2], "initialisation string differs");
            break;
        }
        case ConfigurationStatus::Missing:
            require(rowText(console, 1).starts_with("YOU MUST RUN THE SETUP PROGRAM"),
                    "no setup message", rowText(console, 1));
            break;
        case ConfigurationStatus::Unreadable:
            require(rowText(console, 1).starts_with("PHONE.CFG COULD NOT BE READ"),
                    "no read-failure message", rowText(console, 1));
            break;
    }
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    static const ScratchDirectory scratch;
    run(scratch, textOf(data, size));
    return 0;
}
