// Messages broken into lines at their blanks.
#include "text/word_wrap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace telidx::text {
namespace {

struct WrapCase {
    // The name also becomes the test's suffix, so it must be unique and free of blanks and
    // punctuation.
    const char* name;
    std::string text;
    std::size_t width;
    std::vector<std::string> lines;
    // GoogleTest finds this by argument-dependent lookup and prints the name for a failing case.
    friend void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
};

class WrapAtWordsTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapAtWordsTest, BreaksAtBlanksWithinTheWidth) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrapAtWords(c.text, c.width), c.lines);
    // Width is held against size(), so it counts bytes.
    for (const std::string& line : wrapAtWords(c.text, c.width)) EXPECT_LE(line.size(), c.width);
}

// With width 9, "ONE TWO THREE FOUR" breaks after "ONE TWO", as the ninth character is already the
// T of THREE; "THREE FOUR" is 10 long and splits again. In " ABCDEFGHIJ" the only blank is at
// index 0, where a break would yield an empty line, so the text is cut at 5 and keeps its blank.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapAtWordsTest,
    ::testing::Values(
        WrapCase{"ShortTextIsOneLine", "THE PORT IS NOT OPEN", 80, {"THE PORT IS NOT OPEN"}},
        WrapCase{"ExactlyTheWidthIsOneLine", "ABCD EFGH", 9, {"ABCD EFGH"}},
        WrapCase{
            "BreaksAtTheLastBlankThatFits", "ONE TWO THREE FOUR", 9, {"ONE TWO", "THREE", "FOUR"}},
        WrapCase{"ABlankRightAtTheWidthBreaks", "ABCD EFGH IJ", 9, {"ABCD EFGH", "IJ"}},
        WrapCase{"BlanksAtABreakAreDropped", "ONE    TWO", 5, {"ONE", "TWO"}},
        WrapCase{"AWordLongerThanALineIsBroken",
                 "AT /dev/serial/by-id/usb-modem",
                 10,
                 {"AT", "/dev/seria", "l/by-id/us", "b-modem"}},
        WrapCase{"LeadingBlankIsNoBreak", " ABCDEFGHIJ", 5, {" ABCD", "EFGHI", "J"}},
        WrapCase{"EmptyTextIsOneEmptyLine", "", 80, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telidx::text
