// The modem's bytes read as its answer to a command, and a stored number
// turned into the characters that dial: both outside input (what a modem
// sends, what a phone book file or an import holds).
//
// The answer: the same however the bytes are cut into reads; the same as a
// second reading written out here (lines split at CR and LF, blanks at
// their ends dropped, the first line equal to the command skipped, RING and
// 2 passed over, the first result code or number taken); "OK" or "0" for a
// taken command, "ERROR" or "4" for a refused one; never a line end in what
// it says.
//
// The dial characters: only characters that dial or that a modem skips,
// never more of them than the number had, every digit, "*" and "#" of the
// number kept in order, and unchanged when taken again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialer/dial_characters.h"
#include "dialer/modem_answer.h"
#include "fuzz_support.h"

namespace telidx::fuzz {
namespace {

using dialer::ModemAnswerReader;
using dialer::ModemResult;

constexpr std::size_t kLongestCommand = 40;
constexpr std::size_t kMostPieces = 16;
constexpr std::size_t kLongestLine = 128;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool isNumber(std::string_view line) {
    return !line.empty() && line.size() <= 3 &&
           line.find_first_not_of("0123456789") == std::string_view::npos;
}

// The result of one line by the codes of the AT command set, written out
// apart from the reader's table.
std::optional<ModemResult::Kind> kindOf(std::string_view line) {
    if (line == "OK" || line == "0") return ModemResult::Kind::Ok;
    if (line == "ERROR" || line == "4") return ModemResult::Kind::Refused;
    if (line == "RING" || line == "2") return std::nullopt;
    if (line == "CONNECT" || line.starts_with("CONNECT ") || line == "NO CARRIER" ||
        line == "NO DIALTONE" || line == "NO DIAL TONE" || line == "BUSY" || line == "NO ANSWER" ||
        isNumber(line)) {
        return ModemResult::Kind::Other;
    }
    return std::nullopt;
}

std::optional<ModemResult::Kind> secondReading(std::string_view command, std::string_view bytes) {
    bool echoSeen = false;
    std::string line;
    for (const char byte : bytes) {
        if (byte != '\r' && byte != '\n') {
            if (line.size() < kLongestLine) line += byte;
            continue;
        }
        const std::string_view ended = trimmed(line);
        if (!ended.empty()) {
            if (!echoSeen && ended == trimmed(command)) {
                echoSeen = true;
            } else if (const auto kind = kindOf(ended)) {
                return kind;
            }
        }
        line.clear();
    }
    return std::nullopt;
}

void checkAnswer(FuzzInput& input) {
    const std::string command = input.randomLengthString(kLongestCommand);
    std::vector<std::size_t> cuts;
    const std::size_t pieces = input.integralInRange(0, kMostPieces);
    for (std::size_t i = 0; i < pieces; ++i) cuts.push_back(input.integralInRange(0, 255));
    const std::vector<std::uint8_t> rest = input.remainingBytesCopy();
    const std::string bytes(rest.begin(), rest.end());

    ModemAnswerReader whole(command);
    const std::optional<ModemResult> answer = whole.feed(bytes);

    ModemAnswerReader inPieces(command);
    std::optional<ModemResult> pieceAnswer;
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size() && !pieceAnswer; ++i) {
        const std::size_t length = i < cuts.size() ? cuts[i] : bytes.size() - at;
        pieceAnswer = inPieces.feed(std::string_view(bytes).substr(at, length));
        at += length;
    }
    require(pieceAnswer == answer, "the answer depends on how the bytes were cut", bytes);

    const std::optional<ModemResult::Kind> expected = secondReading(command, bytes);
    require(answer.has_value() == expected.has_value(), "an answer where none is, or none found",
            bytes);
    if (!answer) return;
    require(answer->kind == *expected, "the answer is of another kind", answer->said);
    require(answer->said.find_first_of("\r\n") == std::string::npos, "a line end in the answer",
            answer->said);
    if (answer->kind == ModemResult::Kind::Ok) {
        require(answer->said == "OK" || answer->said == "0", "taken without OK", answer->said);
    }
    if (answer->kind == ModemResult::Kind::Refused) {
        require(answer->said == "ERROR" || answer->said == "4", "refused without ERROR",
                answer->said);
    }
}

bool dials(char c) {
    return std::string_view("0123456789*#").find(c) != std::string_view::npos;
}

void checkDialCharacters(std::string_view number) {
    const std::string dialled = dialer::dialCharacters(number);
    require(dialled.size() <= number.size(), "more dial characters than the number had", dialled);
    require(dialled.find_first_not_of("0123456789*#,+ -()./") == std::string::npos,
            "a character that neither dials nor is skipped", dialled);
    std::string kept;
    for (const char c : dialled) {
        if (dials(c)) kept += c;
    }
    std::size_t at = 0;
    for (const char c : number) {
        if (!dials(c)) continue;
        at = kept.find(c, at);
        require(at != std::string::npos, "a digit of the number is lost or out of order", dialled);
        ++at;
    }
    require(dialer::dialCharacters(dialled) == dialled, "the dial characters change again",
            dialled);
    require(dialer::dialsAnything(dialled) ==
                (dialled.find_first_of("0123456789*#") != std::string::npos),
            "dialsAnything disagrees with the digits", dialled);
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    checkDialCharacters(textOf(data, size));
    FuzzInput input(data, size);
    checkAnswer(input);
    return 0;
}
