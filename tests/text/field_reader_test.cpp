// Items, lines, the number syntax and the printed form of numbers.
#include "text/field_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "text/number_format.h"

namespace telidx::text {
namespace {

std::vector<std::string> allFields(std::string_view text) {
    FieldReader reader(text);
    std::vector<std::string> items;
    while (!reader.atEnd()) items.push_back(*reader.readField());
    EXPECT_FALSE(reader.readField().has_value()) << "reading past the end must fail";
    return items;
}

TEST(FieldReader, ItemsFollowTheClassicRules) {
    struct Case {
        std::string_view text;
        std::vector<std::string> items;
    };
    const std::vector<Case> cases{
        {"COM1:9600\r\nATDT\r\nAT S7=45\r\n", {"COM1:9600", "ATDT", "AT S7=45"}},
        {"   lead and trail   \r\n", {"lead and trail"}},
        {"a,b , c\r\n", {"a", "b", "c"}},
        {"\"quoted, with comma\"\r\nnext\r\n", {"quoted, with comma", "next"}},
        {"\"  kept blanks  \" dropped,x\r\n", {"  kept blanks  ", "x"}},
        {"\r\n\r\nthird\r\n", {"", "", "third"}},
        {"unix\nline\n", {"unix", "line"}},
        {"no line end", {"no line end"}},
        {"AT&F,S0=0\r\n", {"AT&F", "S0=0"}},
        {"\"unclosed\r\nnext\r\n", {"unclosed", "next"}},
        {"before\r\n\x1A"
         "after\r\n",
         {"before"}},
    };
    for (const Case& c : cases) EXPECT_EQ(allFields(c.text), c.items) << c.text;
}

TEST(FieldReader, LinesKeepCommasAndQuotesAndDropEndBlanks) {
    FieldReader reader("  Smith, \"Jr\"  \r\n\r\nlast");
    EXPECT_EQ(reader.readLine(), "Smith, \"Jr\"");
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_EQ(reader.readLine(), "last");
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.readLine().has_value());
}

TEST(ParseSingleItem, OneItemOrRedo) {
    EXPECT_EQ(parseSingleItem("  hello world  "), "hello world");
    EXPECT_EQ(parseSingleItem(""), "");
    EXPECT_EQ(parseSingleItem("\"a, b\""), "a, b");
    EXPECT_EQ(parseSingleItem("\"open"), "open");
    EXPECT_EQ(parseSingleItem("say \"hi\""), "say \"hi\"");
    EXPECT_FALSE(parseSingleItem("a,b"));
    EXPECT_FALSE(parseSingleItem("\"a\" b"));
}

TEST(ParseNumber, AcceptsTheNumberSyntaxOnly) {
    struct Case {
        std::string_view text;
        std::optional<double> value;
    };
    const std::vector<Case> cases{
        {"", 0.0},
        {"   ", 0.0},
        {"7", 7.0},
        {" -2.5 ", -2.5},
        {"+3", 3.0},
        {".5", 0.5},
        {"4.", 4.0},
        {"1e3", 1000.0},
        {"1D-2", 0.01},
        {"2.5E+1", 25.0},
        {"01", 1.0},
        {"1e30", 1e30},
        {"abc", std::nullopt},
        {"1,2", std::nullopt},
        {"1 2", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e999", std::nullopt},
        {"\"5\"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << c.text;
}

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    EXPECT_EQ(leadingNumber("3"), 3);
    EXPECT_EQ(leadingNumber("  10abc"), 10);
    EXPECT_EQ(leadingNumber("2.5"), 2.5);
    EXPECT_EQ(leadingNumber("SAVE"), 0);
    EXPECT_EQ(leadingNumber(""), 0);
}

TEST(FormatNumber, ClassicForm) {
    struct Case {
        double value;
        std::string_view text;
    };
    const std::vector<Case> cases{
        {0, " 0 "},
        {12, " 12 "},
        {-3, "-3 "},
        {2.5, " 2.5 "},
        {0.5, " .5 "},
        {-0.25, "-.25 "},
        {100, " 100 "},
        {1234567, " 1234567 "},
        {12345678, " 1.234568E+07 "},
        {1e30, " 1E+30 "},
        {1.23456789, " 1.234568 "},
        {0.001, " .001 "},
        {1e-30, " 1E-30 "},
        {4.6, " 4.6 "},
        // Plain while seven digits suffice, however small the number.
        {0.1, " .1 "},
        {1e-5, " .00001 "},
        {-1e-5, "-.00001 "},
        {1e-7, " .0000001 "},
        {1e-8, " 1E-08 "},
        {0.03333333, " 3.333333E-02 "},
        {1.0 / 1024, " 9.765625E-04 "},
        {123456.7, " 123456.7 "},
        {9999999, " 9999999 "},
        {1e7, " 1E+07 "},
        {-0.0, " 0 "},
        // The digits are those of the single-precision value.
        {8589973000, " 8.589974E+09 "},
    };
    for (const Case& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbourAndHugeValuesAreClamped) {
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(0.4), 0);
    EXPECT_EQ(roundHalfEven(-1.5), -2);
    EXPECT_EQ(roundHalfEven(4.6), 5);
    EXPECT_EQ(roundHalfEven(1e30), 1000000000);
    EXPECT_EQ(roundHalfEven(-1e30), -1000000000);
    EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(RoundHalfEven, AgreesWithTheDefaultRoundingMode) {
    std::vector<double> values{
        0.49999999999999994, -0.49999999999999994, 0.5, -0.5, -2.5, -0.0, 999999999.5, -999999998.5,
        1e9 - 0.25,          4503599627370495.5};
    for (int quarter = -4000; quarter <= 4000; ++quarter) values.push_back(quarter / 4.0);
    for (double half = 0.5; half < 1e9; half = half * 3 + 0.5) {
        for (const double value : {half, -half}) {
            values.push_back(value);
            values.push_back(std::nextafter(value, 0.0));
            values.push_back(std::nextafter(value, value * 2));
        }
    }
    for (const double value : values) {
        const double clamped = std::clamp(value, -1e9, 1e9);
        EXPECT_EQ(roundHalfEven(value), static_cast<long long>(std::nearbyint(clamped))) << value;
    }
}

}  // namespace
}  // namespace telidx::text
