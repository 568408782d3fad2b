// The keys of the terminal types people use, as each type's terminfo
// description says the terminal sends them: every string a type has for a
// key, read here with tput, decodes to that key with the key strings the
// program reads for that type.
#include "terminal/terminfo_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "terminal/key_decoder.h"

namespace telidx::terminal {
namespace {

using console::Key;
namespace scan = console::scan;

// Each name becomes its own test instance, with a test name derived from it below. Two entries
// that differ only in punctuation, such as "a-b" and "a_b", would get the same test name, which
// googletest rejects.
const std::vector<std::string> kTerminalTypes{
    "xterm", "xterm-256color", "tmux-256color", "screen", "screen-256color", "linux", "vt220",
    "vt100", "rxvt-unicode",   "putty",         "ansi"};

struct KeyCapability {
    const char* name;
    Key key;
};

// Pairs a terminfo capability name with the key its string must decode to. A type need not have
// them all: the test skips those tput does not report.
const std::vector<KeyCapability> kKeys{
    {"kf1", Key::function(1)},
    {"kf2", Key::function(2)},
    {"kf3", Key::function(3)},
    {"kf4", Key::function(4)},
    {"kf5", Key::function(5)},
    {"kf6", Key::function(6)},
    {"kf7", Key::function(7)},
    {"kf8", Key::function(8)},
    {"kf9", Key::function(9)},
    {"kf10", Key::function(10)},
    {"kcuu1", Key::extended(scan::kUp)},
    {"kcud1", Key::extended(scan::kDown)},
    {"kcub1", Key::extended(scan::kLeft)},
    {"kcuf1", Key::extended(scan::kRight)},
    {"khome", Key::extended(scan::kHome)},
    {"kend", Key::extended(scan::kEnd)},
    {"kpp", Key::extended(scan::kPageUp)},
    {"knp", Key::extended(scan::kPageDown)},
    {"kich1", Key::extended(scan::kInsert)},
    {"kdch1", Key::extended(scan::kDelete)},
    {"kent", Key::enter()},
    {"kbs", Key::backspace()},
};

// Closes the pipe when capabilityOf is left early, as when an append throws.
struct Closer {
    void operator()(FILE* pipe) const { ::pclose(pipe); }
};

// The string the type's description has for the capability (tput prints
// it); nullopt when it has none.
std::optional<std::string> capabilityOf(const std::string& term, const char* capability) {
    // The type name stands in single quotes for the shell, so it must not contain one itself.
    // Error output is dropped because a missing capability is an expected answer here.
    const std::string command = "tput -T '" + term + "' " + capability + " 2>/dev/null";
    std::unique_ptr<FILE, Closer> pipe(::popen(command.c_str(), "r"));
    if (!pipe) return std::nullopt;
    std::string value;
    std::array<char, 64> buffer{};
    std::size_t got = 0;
    // Appends by byte count, so the value does not depend on a terminating zero and may be longer
    // than the buffer: 70 bytes can arrive as 64 and then 6.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) {
        value.append(buffer.data(), got);
    }
    // The exit status is needed, so the pipe is closed by hand; release() keeps Closer from
    // closing it a second time.
    if (::pclose(pipe.release()) != 0 || value.empty()) return std::nullopt;
    return value;
}

class TerminalTypeKeysTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TerminalTypeKeysTest, EveryKeyStringOfTheTypeIsItsKey) {
    const std::string& term = GetParam();
    const std::optional<KeyStrings> strings = keyStringsOfType(term);
    ASSERT_TRUE(strings) << term << " is unknown here (scripts/setup.sh installs ncurses-term)";
    int checked = 0;
    for (const KeyCapability& capability : kKeys) {
        const std::optional<std::string> sent = capabilityOf(term, capability.name);
        if (!sent) continue;
        // A new decoder for each capability, so that bytes left from one string cannot change how
        // the next one decodes.
        KeyDecoder decoder("UTF-8", {}, *strings);
        // The same instant serves feed and take, so the key has to come out without any time
        // passing.
        const KeyDecoder::TimePoint now{};
        decoder.feed(*sent, now);
        std::vector<Key> keys;
        while (const auto key = decoder.take(now)) keys.push_back(*key);
        // A string taken apart into several keys fails here, and an empty result stops before
        // keys[0] is read.
        ASSERT_EQ(keys.size(), 1u) << term << " " << capability.name;
        EXPECT_EQ(keys[0], capability.key)
            << term << " " << capability.name << ": " << keys[0].name() << " instead of "
            << capability.key.name();
        ++checked;
    }
    // Without this, a machine where tput fails for each capability would skip them all and still
    // pass.
    EXPECT_GT(checked, 0) << "tput found none of " << term << "'s keys";
}

INSTANTIATE_TEST_SUITE_P(TerminalTypes, TerminalTypeKeysTest, ::testing::ValuesIn(kTerminalTypes),
                         [](const auto& info) {
                             // googletest allows only letters, digits and underscores here:
                             // "xterm-256color" becomes "xterm_256color".
                             std::string name;
                             for (const char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(TerminfoKeysTest, AnUnknownTypeHasNone) {
    EXPECT_FALSE(keyStringsOfType("no-such-terminal-type"));
}

}  // namespace
}  // namespace telidx::terminal
