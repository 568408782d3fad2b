// PHONE.CFG: the fuzzed bytes are the file. As text, it must give the three
// values its first three items say (or nothing, with fewer), the port setting
// completed with ",N,8,1" unless there is no modem, and values the setup
// program writes must read back as written. As TELIDX's start-up reads it
// from a directory beside one more file of a fuzzed name, the outcome and the
// message on the screen must be what the file's items say, whatever the
// other file is called; a name that is PHONE.CFG in other letters holds the
// file itself, which start-up must find all the same.
//
// Input: [other file name, NUL,] PHONE.CFG bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "phonebook/phone_config.h"
#include "platform/files.h"
#include "telidx/startup.h"
#include "text/ascii.h"
#include "text/field_reader.h"

namespace telidx::fuzz {
namespace {

using app::ConfigurationStatus;
using phonebook::ModemConfig;

constexpr std::size_t kLongestOtherName = 200;

// The first three items of the file; fewer when it ends before them.
std::vector<std::string> firstItems(std::string_view file) {
    text::FieldReader reader(file);
    std::vector<std::string> items;
    while (items.size() < 3) {
        std::optional<std::string> item = reader.readField();
        if (!item) break;
        items.push_back(std::move(*item));
    }
    return items;
}

// A value the item reader keeps whole when it stands on a line of its own:
// no comma, no quote at its start, no blank at an end, no control byte.
bool readsBackWhole(std::string_view value) {
    if (value.find(',') != std::string_view::npos) return false;
    if (!value.empty() && (value.front() == '"' || value.front() == ' ' || value.back() == ' ')) {
        return false;
    }
    for (const char c : value) {
        if (static_cast<unsigned char>(c) < 32) return false;
    }
    return true;
}

void checkText(std::string_view file, const std::vector<std::string>& items) {
    const std::optional<ModemConfig> read = phonebook::readPhoneConfig(file);
    require(read.has_value() == (items.size() == 3),
            "the values read and the file's items disagree on there being three", file);
    if (!read) return;
    require(
        read->portSpec == items[0] && read->dialPrefix == items[1] && read->initString == items[2],
        "a value differs from the file's item");

    ModemConfig completed = *read;
    phonebook::completePortSpec(completed);
    const std::string port = items[0] == phonebook::kNoModem ? items[0] : items[0] + ",N,8,1";
    require(completed.portSpec == port, "port setting differs", completed.portSpec);
    require(completed.dialPrefix == read->dialPrefix && completed.initString == read->initString,
            "completing the port setting changed another value");

    if (readsBackWhole(items[0]) && readsBackWhole(items[1]) && readsBackWhole(items[2])) {
        const std::string written = phonebook::phoneConfigText(*read);
        require(phonebook::readPhoneConfig(written) == read, "a written PHONE.CFG reads otherwise",
                written);
    }
}

// A name the file system takes: no slash, not "." or "..".
std::string otherFileName(std::string_view bytes) {
    std::string name(bytes.substr(0, kLongestOtherName));
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    if (name.empty() || name == "." || name == "..") return {};
    return name;
}

void checkStartUp(const ScratchDirectory& scratch, std::string_view file, std::string other,
                  const std::vector<std::string>& items) {
    scratch.empty();
    if (text::upperAscii(other) == phonebook::kConfigurationFile) {
        scratch.write(other, file);
    } else {
        scratch.write(phonebook::kConfigurationFile, file);
        if (!other.empty()) scratch.write(other, "x");
    }

    auto [keys, console] = makeScriptedConsole();
    // Start-up reads no key: one typed ahead is still there after it.
    keys->type("x");
    ModemConfig modem;
    const ConfigurationStatus status =
        app::loadConfiguration(console, platform::Directory(scratch.path()), modem);
    const ConfigurationStatus expected = items.size() < 3   ? ConfigurationStatus::Unreadable
                                         : items[0].empty() ? ConfigurationStatus::Missing
                                                            : ConfigurationStatus::Loaded;
    require(status == expected, "start-up outcome differs from the file's items", other);
    require(keys->keysLeft() == 1, "start-up read a key");
    switch (status) {
        case ConfigurationStatus::Loaded: {
            const std::string port =
                items[0] == phonebook::kNoModem ? items[0] : items[0] + ",N,8,1";
            require(modem.portSpec == port, "port setting differs", modem.portSpec);
            require(modem.dialPrefix == items[1], "dial prefix differs");
            require(modem.initString == items[2], "initialisation string differs");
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

void run(const ScratchDirectory& scratch, std::string_view input) {
    std::string_view file = input;
    std::string other;
    if (const auto nul = input.find('\0'); nul != std::string_view::npos) {
        other = otherFileName(input.substr(0, nul));
        file = input.substr(nul + 1);
    }
    const std::vector<std::string> items = firstItems(file);
    checkText(file, items);
    checkStartUp(scratch, file, std::move(other), items);
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    static const ScratchDirectory scratch;
    run(scratch, textOf(data, size));
    return 0;
}
