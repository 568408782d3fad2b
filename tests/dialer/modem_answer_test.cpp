// The modem's answer read as result lines: words and numbers, with and
// without the echo of the command, however the bytes are split, and the
// lines that answer nothing.
#include "dialer/modem_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace telidx::dialer {
namespace {

using Kind = ModemResult::Kind;

// The reader needs the command that was sent so that it can tell the modem's echo from an answer.
// An empty answer means that the bytes hold no finished result.
struct AnswerCase {
    const char* name;
    std::string command;
    std::string bytes;
    std::optional<ModemResult> answer;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class ModemAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ModemAnswerTest, EndsAtTheResultLineWhetherTheBytesComeAtOnceOrOneByOne) {
    const AnswerCase& c = GetParam();
    ModemAnswerReader atOnce(c.command);
    EXPECT_EQ(atOnce.feed(c.bytes), c.answer) << "all the bytes at once";

    // A second reader is used because a reader keeps its unfinished line and its place in the
    // answer between calls.
    ModemAnswerReader oneByOne(c.command);
    std::optional<ModemResult> answer;
    for (const char byte : c.bytes) {
        // Reading stops at the first answer, as a further call could replace it with the outcome
        // of later bytes.
        if (answer) break;
        answer = oneByOne.feed(std::string(1, byte));
    }
    EXPECT_EQ(answer, c.answer) << "one byte at a time";
}

const std::string kInit = "AT&F&K3";

// A line counts once its carriage return has come, so OK without one is no answer yet. Numbers
// with known words are shown with them, as 6 becomes 6 (NO DIALTONE), while 10 stays bare. With
// the command 0, the first 0 is the echo and the second the answer. The 500 letters before OK
// check that the end of an overlong line is not taken for a result.
INSTANTIATE_TEST_SUITE_P(
    Answers, ModemAnswerTest,
    ::testing::Values(
        AnswerCase{"VerbalOk", kInit, "\r\nOK\r\n", ModemResult{Kind::Ok, "OK"}},
        AnswerCase{"NumericOk", kInit, "0\r", ModemResult{Kind::Ok, "0"}},
        AnswerCase{"EchoThenVerbalOk", kInit, kInit + "\r\r\nOK\r\n", ModemResult{Kind::Ok, "OK"}},
        AnswerCase{"EchoThenNumericOk", kInit, kInit + "\r0\r", ModemResult{Kind::Ok, "0"}},
        AnswerCase{"TheEchoAloneIsNoAnswer", kInit, kInit + "\r", std::nullopt},
        AnswerCase{"AnOkWithoutItsLineEndIsNoAnswerYet", kInit, "\r\nOK", std::nullopt},
        AnswerCase{"VerbalError", kInit, kInit + "\r\r\nERROR\r\n",
                   ModemResult{Kind::Refused, "ERROR"}},
        AnswerCase{"NumericError", kInit, "4\r", ModemResult{Kind::Refused, "4"}},
        AnswerCase{"AnotherVerbalAnswerAsSaid", "ATX3DT5551234", "\r\nNO DIALTONE\r\n",
                   ModemResult{Kind::Other, "NO DIALTONE"}},
        AnswerCase{"AnotherNumericAnswerWithItsWords", "ATX3DT5551234", "6\r",
                   ModemResult{Kind::Other, "6 (NO DIALTONE)"}},
        AnswerCase{"ConnectWithItsSpeed", "ATD5551234", "\r\nCONNECT 2400/ARQ\r\n",
                   ModemResult{Kind::Other, "CONNECT 2400/ARQ"}},
        AnswerCase{"ANumberWithoutWordsAsSaid", "ATD5551234", "10\r",
                   ModemResult{Kind::Other, "10"}},
        AnswerCase{"RingComesUnaskedAndIsSkipped", kInit, "\r\nRING\r\n2\r\r\nOK\r\n",
                   ModemResult{Kind::Ok, "OK"}},
        AnswerCase{"InformationTextIsSkipped", "ATI3", "ATI3\r\r\nV.92 MODEM 1.0\r\n\r\nOK\r\n",
                   ModemResult{Kind::Ok, "OK"}},
        AnswerCase{"OnlyTheFirstEchoIsSkipped", "0", "0\r0\r", ModemResult{Kind::Ok, "0"}},
        AnswerCase{"BlanksAroundAResultAreDropped", kInit, "\r\n OK \r\n",
                   ModemResult{Kind::Ok, "OK"}},
        AnswerCase{"ALongLineIsNoResult", kInit, std::string(500, 'K') + "OK\r", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ModemAnswerReader, TheBytesAfterTheAnswerAreNotLookedAt) {
    ModemAnswerReader reader(kInit);
    // Both results arrive in one call, and the earlier one must win. The parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(reader.feed("\r\nERROR\r\n\r\nOK\r\n"), (ModemResult{Kind::Refused, "ERROR"}));
}

}  // namespace
}  // namespace telidx::dialer
