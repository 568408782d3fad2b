// The dial characters of a stored number: one case for each row of the
// table of what a character becomes on the line, and the cases where an
// extension word and a vanity word meet.
#include "dialer/dial_characters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace telidx::dialer {
namespace {

struct DialCase {
    const char* name;
    std::string stored;
    std::string dialled;
    friend void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }
};

class DialCharactersTest : public ::testing::TestWithParam<DialCase> {};

TEST_P(DialCharactersTest, SendsOnlyWhatDials) {
    EXPECT_EQ(dialCharacters(GetParam().stored), GetParam().dialled);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialCharactersTest,
    ::testing::Values(
        // The rows of the table.
        DialCase{"DigitsStarHashAndPauseAsTyped", "0123456789*#,", "0123456789*#,"},
        DialCase{"SeparatorsAsTyped", "(0 30) 123-45.67/8", "(0 30) 123-45.67/8"},
        DialCase{"PlusKept", "+49 30 1234", "+49 30 1234"},
        DialCase{"VanityLettersAsKeypadDigits", "1-800-FLOWERS", "1-800-3569377"},
        DialCase{"EveryLetterOnItsKey", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "22233344455566677778889999"},
        DialCase{"LowerCaseLettersToo", "abcdefghijklmnopqrstuvwxyz", "22233344455566677778889999"},
        DialCase{"ExtensionXIsAPause", "555-0100 x12", "555-0100 ,12"},
        DialCase{"ExtensionXRightAfterTheNumber", "555-0100x12", "555-0100,12"},
        DialCase{"ExtensionExtIsAPause", "555-0100 ext 12", "555-0100 , 12"},
        DialCase{"ExtensionExtDotIsAPause", "555-0100 Ext. 12", "555-0100 , 12"},
        DialCase{"ExtensionExtDotWithoutBlank", "555-0100 EXT.12", "555-0100 ,12"},
        DialCase{"ModemCommandSignsDropped", "555;0100!@", "5550100"},
        DialCase{"OtherCharactersDropped", "555\t0100\"'$%&_=?[]{}~\x82\xE1\x01", "5550100"},
        // Words that hold an x are letters, not extensions.
        DialCase{"XInsideAWordIsALetter", "1-800-XEROX", "1-800-93769"},
        DialCase{"ExtInsideAWordIsLetters", "1-800-TEXT", "1-800-8398"},
        DialCase{"ExtBeforeADashIsLetters", "1-800-EXT-1", "1-800-398-1"},
        // What would switch a pulse line to tone, wait or reverse dials as
        // a digit instead.
        DialCase{"DialModifiersBecomeDigits", "T555W0100R", "8555901007"},
        DialCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DialsAnything, OnlyDigitsStarAndHashDial) {
    EXPECT_TRUE(dialsAnything("5"));
    EXPECT_TRUE(dialsAnything("*"));
    EXPECT_TRUE(dialsAnything("#"));
    EXPECT_TRUE(dialsAnything(" (,) +9"));
    EXPECT_FALSE(dialsAnything(""));
    EXPECT_FALSE(dialsAnything(" -().,/+"));
}

}  // namespace
}  // namespace telidx::dialer
