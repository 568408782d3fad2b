// What the programs do with their command line before the terminal: the
// answers to --help and --version, usage errors with the hint, and a
// command line that lets the program start.
#include "process/invocation.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "process/exit_status.h"

namespace telidx::process {
namespace {

// The two options with built-in answers and one that belongs to the program and takes a value. The
// help text lists them in this order.
constexpr std::array kOptions{kHelpOption, kVersionOption,
                              Option{"import", "FILE", "read entries from FILE"}};
// The name is in lower case while the tests start the program as PROG, so the expected texts show
// which of the two is used where: the version line has this one, usage and error lines have the
// other.
constexpr About kAbout{.name = "prog",
                       .package = "PKG",
                       .version = "9.1",
                       .summary = "Do a thing.",
                       .exitStatus = "Exit status: 0 when done.\n",
                       .options = kOptions};

// Holds the two outputs apart, so that an answer sent to the error output, or an error sent to
// standard output, fails the case.
struct InvocationCase {
    const char* name;
    friend void PrintTo(const InvocationCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> arguments;
    std::optional<int> status;  // nullopt: the program starts
    std::string out;
    std::string errors;
};

// The option column follows the longest form, "--import=FILE", with two blanks after it.
const std::string kHelp =
    "Usage: PROG [OPTION]...\n"
    "Do a thing.\n"
    "\n"
    "      --help         display this help and exit\n"
    "      --version      output version information and exit\n"
    "      --import=FILE  read entries from FILE\n"
    "\n"
    "Exit status: 0 when done.\n";
// Ends each usage error, with the name the program was started by, so the command can be typed as
// shown.
const std::string kHint = "Try 'PROG --help' for more information.\n";

class InvocationTest : public ::testing::TestWithParam<InvocationCase> {};

TEST_P(InvocationTest, AnswersOrStarts) {
    const InvocationCase& c = GetParam();
    StringOutput out;
    StringOutput errors;

    // Named as it was started (an upper-case link, say).
    const Invocation invocation = readInvocation(kAbout, "PROG", c.arguments, out, errors);

    // The name is passed on in each case, also when the program starts, not just with an answer or
    // an error.
    EXPECT_EQ(invocation.invoked, "PROG");
    EXPECT_EQ(invocation.exitStatus, c.status);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(errors.str(), c.errors);
}

// The whole line is read before anything is answered: "--help --frob" is a usage error and prints
// no help. Of two good requests the first is answered. "--h" is enough for help since no other
// option here begins with h. An operand is refused even after "--", while "--" alone lets the
// program start.
INSTANTIATE_TEST_SUITE_P(
    Invocation, InvocationTest,
    ::testing::Values(
        InvocationCase{"NoArguments", {}, std::nullopt, "", ""},
        InvocationCase{"OnlyTheEndOfOptions", {"--"}, std::nullopt, "", ""},
        InvocationCase{"AnOptionOfTheProgram", {"--import=a.csv"}, std::nullopt, "", ""},
        InvocationCase{"Help", {"--help"}, kExitSuccess, kHelp, ""},
        InvocationCase{"HelpAbbreviated", {"--h"}, kExitSuccess, kHelp, ""},
        InvocationCase{"Version", {"--version"}, kExitSuccess, "prog (PKG) 9.1\n", ""},
        InvocationCase{"TheFirstOfTheTwoAnswers",
                       {"--version", "--help"},
                       kExitSuccess,
                       "prog (PKG) 9.1\n",
                       ""},
        InvocationCase{
            "HelpAfterAnotherOption", {"--import", "x", "--help"}, kExitSuccess, kHelp, ""},
        InvocationCase{
            "Unknown", {"--frob"}, kExitUsage, "", "PROG: unrecognized option '--frob'\n" + kHint},
        InvocationCase{"UnknownWinsOverHelp",
                       {"--help", "--frob"},
                       kExitUsage,
                       "",
                       "PROG: unrecognized option '--frob'\n" + kHint},
        InvocationCase{
            "SingleLetter", {"-v"}, kExitUsage, "", "PROG: invalid option -- 'v'\n" + kHint},
        InvocationCase{
            "Operand", {"BOOK.FON"}, kExitUsage, "", "PROG: extra operand 'BOOK.FON'\n" + kHint},
        InvocationCase{"OperandAfterTheEnd",
                       {"--", "--help"},
                       kExitUsage,
                       "",
                       "PROG: extra operand '--help'\n" + kHint}),
    [](const auto& info) { return std::string(info.param.name); });

// An output whose every write fails, as standard output on a full disk.
class FullDisk : public TextOutput {
  public:
    bool write(std::string_view) override {
        // Set as a failed write would leave it, because the message is made from errno.
        errno = ENOSPC;
        return false;
    }
};

// A failed write turns the success of "--version" into kExitFailure, so a script that sends the
// output to a file learns that it is incomplete.
TEST(InvocationOutputTest, AnAnswerThatCannotBeWrittenIsAFailure) {
    FullDisk out;
    StringOutput errors;

    const std::vector<std::string> arguments{"--version"};

    const Invocation invocation = readInvocation(kAbout, "prog", arguments, out, errors);

    EXPECT_EQ(invocation.exitStatus, kExitFailure);
    // Looks at the beginning alone, so a failure here means the message itself is wrong, and one
    // in the next line just the system's text for ENOSPC.
    EXPECT_TRUE(errors.str().starts_with("prog: write error")) << errors.str();
    EXPECT_EQ(errors.str(), "prog: write error: No space left on device\n");
}

// The second form begins with "  or:  ", as wide as "Usage: ", so the program names line up.
// Without forms of its own, as in kAbout, a program gets the single line with "[OPTION]...".
TEST(HelpTextTest, EachUsageFormOnALineOfItsOwn) {
    constexpr std::array<std::string_view, 2> kForms{"[OPTION]...", "--import=FILE"};
    // kAbout is constant and shared by the other tests, so the forms are set in a copy.
    About about = kAbout;
    about.forms = kForms;
    EXPECT_TRUE(helpText(about, "PROG")
                    .starts_with("Usage: PROG [OPTION]...\n"
                                 "  or:  PROG --import=FILE\n"
                                 "Do a thing.\n"))
        << helpText(about, "PROG");
}

// For rules the table of options cannot express: the caller brings the sentence, and the name, the
// hint and the exit status come out as for the other usage errors.
TEST(RefusalTest, OneLineAndTheHintForWhatOnlyTheProgramRefuses) {
    StringOutput errors;
    EXPECT_EQ(refuseCommandLine("PROG", "option '--import' needs a friend", errors), kExitUsage);
    EXPECT_EQ(errors.str(), "PROG: option '--import' needs a friend\n" + kHint);
}

// The list has no null pointer at its end as a real argv has, so the count passed along must be
// respected.
struct NameCase {
    std::vector<const char*> argv;
    std::string expected;
};

// A path that ends in a slash has an empty last part, so the name falls back to the one in kAbout,
// as it does for an empty argv[0] and for no argument at all.
TEST(InvokedNameTest, TheLastPartOfTheProgramPath) {
    const std::vector<NameCase> cases{
        {{"/usr/bin/TELIDX"}, "TELIDX"},
        {{"telconf", "--help"}, "telconf"},
        {{"./build/x/"}, "prog"},
        {{""}, "prog"},
        {{}, "prog"},
    };
    for (const NameCase& c : cases) {
        // For the empty list the count is 0 and data() may be null, so argv[0] must not be read
        // before the count is checked.
        EXPECT_EQ(invokedName(static_cast<int>(c.argv.size()), c.argv.data(), kAbout), c.expected)
            << (c.argv.empty() ? "(no argv[0])" : c.argv.front());
    }
}

}  // namespace
}  // namespace telidx::process
