// Reading a command line against a table of options, by GNU conventions:
// every accepted form and every refusal as a table of cases.
#include "process/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace telidx::process {
namespace {

// Options that share a beginning, options that take a value, and two with
// a single letter, one of them taking a value.
constexpr std::array kTable{
    Option{"help", "", "display this help and exit"},
    Option{"export-csv", "FILE", "write the book as CSV to FILE"},
    Option{"export-vcard", "FILE", "write the book as vCards to FILE"},
    Option{"output", "FILE", "write to FILE", 'o'},
    Option{"password", "", "protect the book", 'p'},
};

// The parse as text: "name=value" for each option, "[operand]" for each
// operand, or "error: message".
std::string summary(const std::vector<std::string>& arguments) {
    // The result holds either a UsageError or a CommandLine, so the refusal is looked for first;
    // after a refusal there are no options to list.
    const auto parsed = parseCommandLine(arguments, kTable);
    if (const auto* error = std::get_if<UsageError>(&parsed)) return "error: " + error->message;
    const CommandLine& line = std::get<CommandLine>(parsed);
    std::string text;
    // The name written is the one from the table, so "--he" shows as "help=" and "-p" as
    // "password=". An option without a value and one given an empty value look the same in this
    // text.
    for (const GivenOption& given : line.options) {
        text += std::string(given.name) + "=" + given.value + " ";
    }
    for (const std::string& operand : line.operands) text += "[" + operand + "] ";
    return text;
}

// The name does double duty: it becomes part of the test's name and is what a failure prints for
// the case.
struct ParseCase {
    const char* name;
    // GoogleTest finds this by its name and argument type; without it a failure would print the
    // raw bytes of the struct.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> arguments;
    std::string expected;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// One comparison of text covers a good parse and a refusal alike, including the order of the
// options.
TEST_P(ParseTest, ReadsOrRefuses) {
    EXPECT_EQ(summary(GetParam().arguments), GetParam().expected);
}

// A beginning counts when it fits one long name: "--export" fits two and is refused with both
// listed. An option that takes a value takes what comes next whatever it looks like, so
// "--export-csv --help" asks for no help. Among letters, the first one that takes a value uses up
// the rest: "-opx" is output=px, while "-po x" is password and then output=x. "-h" is refused
// because help has no letter in the table.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ParseTest,
    ::testing::Values(
        ParseCase{"Nothing", {}, ""}, ParseCase{"AnOption", {"--help"}, "help= "},
        ParseCase{"AUniqueBeginning", {"--he"}, "help= "},
        ParseCase{"ValueAfterEquals", {"--export-csv=out.csv"}, "export-csv=out.csv "},
        ParseCase{"ValueAsNextArgument", {"--export-vcard", "b.vcf"}, "export-vcard=b.vcf "},
        ParseCase{"EmptyValueAfterEquals", {"--export-csv="}, "export-csv= "},
        ParseCase{"ValueThatLooksLikeAnOption", {"--export-csv", "--help"}, "export-csv=--help "},
        ParseCase{"BeginningWithAValue", {"--export-v=x"}, "export-vcard=x "},
        ParseCase{"OrderKept",
                  {"--export-csv=a", "--help", "--export-csv=b"},
                  "export-csv=a help= export-csv=b "},
        ParseCase{"Operands", {"book", "-"}, "[book] [-] "},
        ParseCase{"DoubleDashEndsOptions", {"--", "--help", "-x"}, "[--help] [-x] "},
        ParseCase{"Unknown", {"--frob"}, "error: unrecognized option '--frob'"},
        ParseCase{"UnknownWithValue", {"--frob=1"}, "error: unrecognized option '--frob'"},
        ParseCase{
            "UnknownAfterAGoodOne", {"--help", "--frob"}, "error: unrecognized option '--frob'"},
        ParseCase{"Ambiguous",
                  {"--export"},
                  "error: option '--export' is ambiguous; possibilities: '--export-csv' "
                  "'--export-vcard'"},
        ParseCase{"LongerThanTheName", {"--helpful"}, "error: unrecognized option '--helpful'"},
        ParseCase{
            "ValueNotAllowed", {"--help=yes"}, "error: option '--help' doesn't allow an argument"},
        ParseCase{
            "ValueMissing", {"--export-csv"}, "error: option '--export-csv' requires an argument"},
        ParseCase{"EmptyName", {"--=x"}, "error: unrecognized option '--'"},
        ParseCase{"Letter", {"-p"}, "password= "},
        ParseCase{"LetterWithNextArgument", {"-o", "out.vcf"}, "output=out.vcf "},
        ParseCase{"LetterWithAttachedValue", {"-oout.vcf"}, "output=out.vcf "},
        ParseCase{"LettersTogether", {"-po", "x"}, "password= output=x "},
        ParseCase{"ValueTakesTheRestOfTheLetters", {"-opx"}, "output=px "},
        ParseCase{"LetterAndLongFormAreOneOption", {"-oa", "--output=b"}, "output=a output=b "},
        ParseCase{"LetterValueMissing", {"-o"}, "error: option requires an argument -- 'o'"},
        ParseCase{"UnknownLetter", {"-h"}, "error: invalid option -- 'h'"},
        ParseCase{"UnknownLetterAfterAKnownOne", {"-pz"}, "error: invalid option -- 'z'"}),
    [](const auto& info) { return std::string(info.param.name); });

// An option given twice is no error: both stay in the list, and the later one counts when its
// value is asked for.
TEST(CommandLineTest, ValueOfIsTheLastGiven) {
    // The two ways to write a value, mixed on purpose, so the rule does not depend on the form.
    const std::vector<std::string> arguments{"--export-csv=a", "--export-csv", "b"};
    const CommandLine line = std::get<CommandLine>(parseCommandLine(arguments, kTable));
    EXPECT_TRUE(line.has("export-csv"));
    EXPECT_FALSE(line.has("export-vcard"));
    EXPECT_EQ(line.valueOf("export-csv"), "b");
    // An option that was not given has no value at all, which differs from an empty one.
    EXPECT_EQ(line.valueOf("help"), std::nullopt);
}

// The longest form, "--export-vcard=FILE", sets the column: the help texts start two blanks after
// it. Options without a letter are indented by six, the width of "  -o, ", so the long names stand
// below each other.
TEST(CommandLineTest, OptionLinesAlignTheHelpTexts) {
    EXPECT_EQ(optionLines(kTable),
              "      --help               display this help and exit\n"
              "      --export-csv=FILE    write the book as CSV to FILE\n"
              "      --export-vcard=FILE  write the book as vCards to FILE\n"
              "  -o, --output=FILE        write to FILE\n"
              "  -p, --password           protect the book\n");
}

}  // namespace
}  // namespace telidx::process
