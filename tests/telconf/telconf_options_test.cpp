// TELCONF's command line: the answers given as options write PHONE.CFG
// without a screen, are refused with a message and the file left as it was,
// or do not go together (a usage error); without them the questions run.
#include "telconf/telconf_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "posix/descriptors.h"
#include "process/exit_status.h"
#include "process/invocation.h"
#include "process/text_output.h"
#include "support/temp_dir.h"
#include "telconf/about.h"

namespace telidx::telconf {
namespace {

// Sends TELCONF command lines through the option parser and runInvocation, with the path of a
// pseudo-terminal given as the serial port. The fixture's run() swaps the word SERIAL for that
// path, parses, and returns either the status the parser settled on or the one runInvocation
// gives. Both write their messages to the same errors_, so a case sees the refusal whichever of
// them made it. PHONE.CFG lies in a temporary directory and is compared as a whole afterwards.
constexpr std::string_view kOldConfig = "COM1:2400\r\nATDP\r\nATZ\r\n";
// The questions are replaced by a function that only returns this number, so it must stay
// different from 0, kExitFailure and kExitUsage for a status to show that control got there.
constexpr int kQuestionsAsked = 99;

struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;  // "SERIAL" stands for a serial port's path
    int status;
    std::string file;    // PHONE.CFG afterwards ("SERIAL" as above); it held kOldConfig
    std::string errors;  // the start of what standard error got
    friend void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }
};

class TelconfOptionsTest : public ::testing::TestWithParam<OptionsCase> {
  protected:
    // If a step of opening the pseudo-terminal fails, serial_ stays empty; the test body asserts
    // on that, because a constructor cannot hold a fatal assertion. O_NOCTTY keeps the
    // pseudo-terminal from becoming the test run's controlling terminal.
    TelconfOptionsTest() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (master_.valid() && ::grantpt(master_.get()) == 0 && ::unlockpt(master_.get()) == 0) {
            serial_ = ::ptsname(master_.get());
        }
    }

    std::string withSerial(std::string text) const {
        // The search goes on after the inserted path, so a path that itself held SERIAL would not
        // be replaced again. With /dev/pts/3, "SERIAL:9600" becomes "/dev/pts/3:9600" and the next
        // search starts at offset 10.
        for (std::size_t at = text.find("SERIAL"); at != std::string::npos;
             at = text.find("SERIAL", at + serial_.size())) {
            text.replace(at, 6, serial_);
        }
        return text;
    }

    int run(const std::vector<std::string>& arguments) {
        std::vector<std::string> given;
        for (const std::string& argument : arguments) given.push_back(withSerial(argument));
        process::StringOutput out;
        const process::Invocation invocation =
            process::readInvocation(telconfAbout(), "telconf", given, out, errors_);
        // A set exitStatus means the parser has already refused or answered the command line, so
        // neither the file nor the questions are touched.
        if (invocation.exitStatus) return *invocation.exitStatus;
        return runInvocation(invocation, platform::Directory(directory_.path()), errors_,
                             [] { return kQuestionsAsked; });
    }

    // Held open as long as the fixture lives, because the path in serial_ is usable only while the
    // master side is open.
    posix::UniqueFd master_;
    std::string serial_;
    testing::TempDir directory_;
    process::StringOutput errors_;
};

TEST_P(TelconfOptionsTest, WriteTheFileOrSayWhy) {
    const OptionsCase& c = GetParam();
    ASSERT_FALSE(serial_.empty());
    directory_.write("PHONE.CFG", kOldConfig);

    EXPECT_EQ(run(c.arguments), c.status);
    EXPECT_EQ(directory_.read("PHONE.CFG"), withSerial(c.file));
    EXPECT_EQ(errors_.str().substr(0, withSerial(c.errors).size()), withSerial(c.errors))
        << errors_.str();
    // The comparison above looks only at the beginning of the text, and an empty beginning fits
    // everything, so a case that expects silence needs this check of its own.
    if (c.errors.empty()) {
        EXPECT_EQ(errors_.str(), "");
    }
}

const std::string kOld(kOldConfig);
const std::string kUsage = "telconf: option ";

// An answer with a bad value ends in kExitFailure, while options that are missing, repeated or
// contradictory end in kExitUsage; both keep kOld. The speed 2401 is well formed but not
// supported, so it belongs to the first kind.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, TelconfOptionsTest,
    ::testing::Values(
        OptionsCase{"NoOptionsAskTheQuestions", {}, kQuestionsAsked, kOld, ""},
        OptionsCase{"NoModem", {"--no-modem"}, 0, "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n", ""},
        OptionsCase{"AModemWithTone",
                    {"--port=SERIAL", "--speed=9600", "--tone", "--init=AT S7=45 S0=0 V1 X1"},
                    0,
                    "SERIAL:9600\r\nATDT\r\nAT S7=45 S0=0 V1 X1\r\n",
                    ""},
        OptionsCase{"AModemWithPulseInAnyOrder",
                    {"--init", "AT&F&K3", "--pulse", "--speed", "115200", "--port", "SERIAL"},
                    0,
                    "SERIAL:115200\r\nATDP\r\nAT&F&K3\r\n",
                    ""},
        OptionsCase{"ARefusedAnswerLeavesTheFile",
                    {"--port=SERIAL", "--speed=2401", "--tone", "--init=ATZ"},
                    process::kExitFailure,
                    kOld,
                    "telconf: SERIAL: THE PORT SPEED 2401 IS NOT SUPPORTED; PHONE.CFG not written"},
        OptionsCase{"ACommaInTheInitStringLeavesTheFile",
                    {"--port=SERIAL", "--speed=9600", "--tone", "--init=ATZ,X"},
                    process::kExitFailure,
                    kOld,
                    "telconf: the initialisation string 'ATZ,X' holds a comma"},
        OptionsCase{"AMissingAnswer",
                    {"--port=SERIAL", "--speed=9600", "--tone"},
                    process::kExitUsage,
                    kOld,
                    kUsage + "'--init' is missing"},
        OptionsCase{"NoDialling",
                    {"--port=SERIAL", "--speed=9600", "--init=ATZ"},
                    process::kExitUsage,
                    kOld,
                    kUsage + "'--tone' or '--pulse' is missing"},
        OptionsCase{"ToneAndPulse",
                    {"--port=SERIAL", "--speed=9600", "--tone", "--pulse", "--init=ATZ"},
                    process::kExitUsage,
                    kOld,
                    "telconf: options '--tone' and '--pulse' do not go together"},
        OptionsCase{"NoModemAndAModem",
                    {"--no-modem", "--port=SERIAL"},
                    process::kExitUsage,
                    kOld,
                    kUsage + "'--no-modem' goes with none of"},
        OptionsCase{"AnAnswerGivenTwice",
                    {"--port=SERIAL", "--port=SERIAL", "--speed=9600", "--tone", "--init=ATZ"},
                    process::kExitUsage,
                    kOld,
                    kUsage + "'--port' is given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelconfOptions, AFileThatCannotBeWrittenIsAFailure) {
    const testing::TempDir directory;
    process::StringOutput out;
    process::StringOutput errors;
    const std::vector<std::string> arguments{"--no-modem"};
    const process::Invocation invocation =
        process::readInvocation(telconfAbout(), "telconf", arguments, out, errors);
    // The directory "gone" is never created, so writing PHONE.CFG fails with the system's own
    // reason, which appears in capitals in the message.
    EXPECT_EQ(runInvocation(invocation, platform::Directory(directory / "gone"), errors,
                            [] { return kQuestionsAsked; }),
              process::kExitFailure);
    EXPECT_EQ(errors.str(), "telconf: PHONE.CFG could not be written: NO SUCH FILE OR DIRECTORY\n");
}

TEST(TelconfOptions, HelpListsTheAnswerOptions) {
    const std::string help = process::helpText(telconfAbout(), "telconf");
    for (const char* option :
         {"--no-modem", "--port=DEVICE", "--speed=N", "--tone", "--pulse", "--init=STRING"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace telidx::telconf
