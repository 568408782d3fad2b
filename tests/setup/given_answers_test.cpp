// The answers of TELCONF's command line checked as the questions and the
// dialer check them, on a pseudo-terminal as the serial port: what each
// answer becomes in PHONE.CFG, and why one is refused.
#include "setup/given_answers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <ostream>
#include <string>
#include <variant>

#include "posix/descriptors.h"
#include "support/temp_dir.h"

namespace telidx::setup {
namespace {

// A pseudo-terminal pair whose slave stands for a serial port.
class PseudoTerminal {
  public:
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal, and
    // O_CLOEXEC keeps the descriptor out of programs it starts.
    PseudoTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        // The slave can be opened only after it has been granted and unlocked. If a step fails the
        // path stays empty, and SetUp turns that into a failed test.
        if (master_.valid() && ::grantpt(master_.get()) == 0 && ::unlockpt(master_.get()) == 0) {
            slavePath_ = ::ptsname(master_.get());
        }
    }
    const std::string& slavePath() const { return slavePath_; }

  private:
    // Kept open as long as the object lives, because closing the master hangs up the slave that
    // the tests use as their port.
    posix::UniqueFd master_;
    std::string slavePath_;
};

// One row of the table. Answers and expectations are functions because the paths of the
// pseudo-terminal and the plain file are known only once a test's fixture exists.
struct AnswerCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // The answers, given the path of a serial port and of a plain file.
    std::function<GivenAnswers(const std::string& serial, const std::string& plainFile)> answers;
    // The settings, given the serial port's path; or the reason of a refusal.
    std::function<std::string(const std::string& serial, const std::string& plainFile)> expected;
    // Chooses how expected is read: as the reason of a refusal when true, as the text of
    // settingsText when false.
    bool refused;
    // GoogleTest finds this by argument lookup and prints the case's name in place of its raw
    // bytes.
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class GivenAnswersTest : public ::testing::TestWithParam<AnswerCase> {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running with an empty port path.
        ASSERT_FALSE(port_.slavePath().empty());
        // An existing file that is no terminal. The case of the missing device adds -gone to its
        // path.
        directory_.write("plain", "");
    }
    PseudoTerminal port_;
    testing::TempDir directory_;
};

// Joins the three settings so that one comparison covers them all, for example COM1:9600|ATDT|ATZ.
std::string settingsText(const phonebook::ModemConfig& modem) {
    return modem.portSpec + "|" + modem.dialPrefix + "|" + modem.initString;
}

TEST_P(GivenAnswersTest, MakeTheSettingsOrAreRefusedWithTheReason) {
    const AnswerCase& c = GetParam();
    const std::string plain = (directory_ / "plain").string();
    const auto result = configurationOf(c.answers(port_.slavePath(), plain));
    if (c.refused) {
        // Must be fatal: std::get on the next line throws if the variant holds the settings
        // instead.
        ASSERT_TRUE(std::holds_alternative<RefusedAnswer>(result));
        EXPECT_EQ(std::get<RefusedAnswer>(result).reason, c.expected(port_.slavePath(), plain));
    } else {
        // The streamed reason is evaluated only if the assertion fails, which is when the variant
        // holds the refusal.
        ASSERT_TRUE(std::holds_alternative<phonebook::ModemConfig>(result))
            << std::get<RefusedAnswer>(result).reason;
        EXPECT_EQ(settingsText(std::get<phonebook::ModemConfig>(result)),
                  c.expected(port_.slavePath(), plain));
    }
}

// The defaults are answers that are accepted, so each case passes only what it wants to differ.
GivenAnswers onThePort(const std::string& serial, std::string speed = "9600",
                       Dialling dialling = Dialling::Tone, std::string init = "ATZ") {
    return {serial, std::move(speed), dialling, std::move(init)};
}

// The accepted cases show the rules of the file: port and speed are joined by a colon, tone
// becomes ATDT and pulse ATDP. Refusals are compared as whole sentences, so a changed wording
// needs a change here too.
INSTANTIATE_TEST_SUITE_P(
    Answers, GivenAnswersTest,
    ::testing::Values(
        AnswerCase{
            "ADevicePathAndItsSpeed",
            [](const std::string& serial, const std::string&) { return onThePort(serial); },
            [](const std::string& serial, const std::string&) { return serial + ":9600|ATDT|ATZ"; },
            false},
        AnswerCase{"PulseAndASpeedOfTheSerialPortOnly",
                   [](const std::string& serial, const std::string&) {
                       // The questionnaire offers 9600, 2400, 1200 and 300 only; the command line
                       // also takes 115200.
                       return onThePort(serial, "115200", Dialling::Pulse, "AT&F&K3");
                   },
                   [](const std::string& serial, const std::string&) {
                       return serial + ":115200|ATDP|AT&F&K3";
                   },
                   false},
        AnswerCase{"TheInitStringAsAnItemOfTheFile",
                   [](const std::string& serial, const std::string&) {
                       // The blanks around the answer and the pair of quotes are removed, while
                       // the blank inside the quotes stays.
                       return onThePort(serial, "2400", Dialling::Tone, "  \"AT S7=45 S0=0\"  ");
                   },
                   [](const std::string& serial, const std::string&) {
                       return serial + ":2400|ATDT|AT S7=45 S0=0";
                   },
                   false},
        AnswerCase{"Com1IsTheFirstSerialPort",
                   [](const std::string&, const std::string&) {
                       // The speed 2401 is there to force a refusal: its reason names the device,
                       // which shows that com1, in small letters too, became /dev/ttyS0.
                       return GivenAnswers{"com1", "2401", Dialling::Tone, "ATZ"};
                   },
                   [](const std::string&, const std::string&) {
                       return std::string("/dev/ttyS0: THE PORT SPEED 2401 IS NOT SUPPORTED");
                   },
                   true},
        AnswerCase{"Com2WithItsColon",
                   [](const std::string&, const std::string&) {
                       // The same device check for the second port, with the colon of the DOS name
                       // dropped.
                       return GivenAnswers{"COM2:", "2401", Dialling::Tone, "ATZ"};
                   },
                   [](const std::string&, const std::string&) {
                       return std::string("/dev/ttyS1: THE PORT SPEED 2401 IS NOT SUPPORTED");
                   },
                   true},
        AnswerCase{
            "ASpeedThePortDoesNotTake",
            [](const std::string& serial, const std::string&) { return onThePort(serial, "2401"); },
            [](const std::string& serial, const std::string&) {
                return serial + ": THE PORT SPEED 2401 IS NOT SUPPORTED";
            },
            true},
        AnswerCase{"ASpeedThatIsNoNumber",
                   [](const std::string& serial, const std::string&) {
                       // The whole answer has to be a number; the 9600 at its start is not enough.
                       return onThePort(serial, "9600,N,8,1");
                   },
                   [](const std::string&, const std::string&) {
                       return std::string(
                           "the speed '9600,N,8,1' is not a number of bits per second");
                   },
                   true},
        AnswerCase{"APlainFileIsNoSerialPort",
                   [](const std::string&, const std::string& plain) { return onThePort(plain); },
                   [](const std::string&, const std::string& plain) {
                       return plain + ": THAT DEVICE IS NOT A SERIAL PORT";
                   },
                   true},
        AnswerCase{
            "AMissingDevice",
            [](const std::string&, const std::string& plain) { return onThePort(plain + "-gone"); },
            [](const std::string&, const std::string& plain) {
                // The reason is the path followed by the system's error text in capitals.
                return plain + "-gone: NO SUCH FILE OR DIRECTORY";
            },
            true},
        AnswerCase{"ANameThatIsNeitherComNorAPath",
                   [](const std::string&, const std::string&) { return onThePort("ttyUSB0"); },
                   [](const std::string&, const std::string&) {
                       // A bare device name is not looked up under /dev; the refusal asks for the
                       // full path.
                       return std::string(
                           "the port 'ttyUSB0' is neither COM1, COM2 nor a device "
                           "path such as /dev/ttyUSB0");
                   },
                   true},
        AnswerCase{
            "APathThatTheFileCannotHold",
            [](const std::string& serial, const std::string&) { return onThePort(serial + ",1"); },
            [](const std::string& serial, const std::string&) {
                // No device of this name exists either, yet the reason expected is the comma, so
                // the check of what the file can hold comes before the device is tried.
                return "the port '" + serial +
                       ",1' cannot be written to PHONE.CFG: it holds a comma, a leading "
                       "double quote or blanks at its ends";
            },
            true},
        AnswerCase{"AnEmptyInitString",
                   [](const std::string& serial, const std::string&) {
                       // Three blanks are trimmed to nothing and count as an empty string.
                       return onThePort(serial, "9600", Dialling::Tone, "   ");
                   },
                   [](const std::string&, const std::string&) {
                       return std::string("the initialisation string is empty");
                   },
                   true},
        AnswerCase{"AnInitStringWithAComma",
                   [](const std::string& serial, const std::string&) {
                       // Quotes do not rescue a comma here, although the questionnaire accepts a
                       // quoted one. The reason repeats the answer as typed, quotes included.
                       return onThePort(serial, "9600", Dialling::Tone, "\"AT,X1\"");
                   },
                   [](const std::string&, const std::string&) {
                       return std::string(
                           "the initialisation string '\"AT,X1\"' holds a comma: "
                           "telidx would send only the text before it");
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteConfiguration, ReplacesPhoneCfgOrSaysWhyNot) {
    const testing::TempDir directory;
    directory.write("PHONE.CFG", "old");
    // An empty optional means that the file was written.
    EXPECT_EQ(writeConfiguration(platform::Directory(directory.path()),
                                 {"/dev/ttyUSB0:9600", "ATDT", "ATZ"}),
              std::nullopt);
    // The old text is gone, and each of the three lines ends in CR LF, the last one too.
    EXPECT_EQ(directory.read("PHONE.CFG"), "/dev/ttyUSB0:9600\r\nATDT\r\nATZ\r\n");

    // The directory does not exist, so the write must fail whatever the settings are.
    const auto failure =
        writeConfiguration(platform::Directory(directory / "gone"), phonebook::ModemConfig::none());
    // Fatal because the next line dereferences the optional.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(std::string(failure->reason()), "NO SUCH FILE OR DIRECTORY");
}

}  // namespace
}  // namespace telidx::setup
