// Result lines of a Hayes modem, told apart from its echo and its
// information text.
#include "dialer/modem_answer.h"

#include <array>

#include "text/ascii.h"

namespace telidx::dialer {
namespace {

// A line longer than this is no result code: only its start is kept.
constexpr std::size_t kLongestLine = 128;

struct ResultCode {
    std::string_view code;
    std::string_view words;
    ModemResult::Kind kind;  // Other marks an answer that ends the wait unasked for
    bool isAnswer = true;    // false for RING, which comes unasked
};

// The result codes of the AT command set (ITU-T V.250) in both forms.
constexpr std::array kResultCodes{
    ResultCode{"0", "OK", ModemResult::Kind::Ok},
    ResultCode{"1", "CONNECT", ModemResult::Kind::Other},
    ResultCode{"2", "RING", ModemResult::Kind::Other, false},
    ResultCode{"3", "NO CARRIER", ModemResult::Kind::Other},
    ResultCode{"4", "ERROR", ModemResult::Kind::Refused},
    ResultCode{"6", "NO DIALTONE", ModemResult::Kind::Other},
    ResultCode{"7", "BUSY", ModemResult::Kind::Other},
    ResultCode{"8", "NO ANSWER", ModemResult::Kind::Other},
};

bool isNumber(std::string_view line) {
    return !line.empty() && line.size() <= 3 &&
           line.find_first_not_of("0123456789") == std::string_view::npos;
}

// CONNECT is followed by the speed and protocol ("CONNECT 2400/ARQ"), and
// some modems say NO DIAL TONE.
bool meansWords(std::string_view line, std::string_view words) {
    if (words == "CONNECT") return line == words || line.starts_with("CONNECT ");
    if (words == "NO DIALTONE") return line == words || line == "NO DIAL TONE";
    return line == words;
}

const ResultCode* resultCodeOf(std::string_view line) {
    for (const ResultCode& result : kResultCodes) {
        if (line == result.code || meansWords(line, result.words)) return &result;
    }
    return nullptr;
}

std::optional<ModemResult> resultOf(std::string_view line) {
    if (const ResultCode* result = resultCodeOf(line)) {
        if (!result->isAnswer) return std::nullopt;
        const bool numeric = line == result->code;
        const bool saysMore = numeric && result->kind == ModemResult::Kind::Other;
        return ModemResult{result->kind,
                           saysMore ? std::string(line) + " (" + std::string(result->words) + ")"
                                    : std::string(line)};
    }
    // Other numbers are the modem's own results (CONNECT at a speed, say).
    if (isNumber(line)) return ModemResult{ModemResult::Kind::Other, std::string(line)};
    return std::nullopt;
}

}  // namespace

ModemAnswerReader::ModemAnswerReader(std::string_view command)
    : command_(text::trimBlanks(command)) {}

std::optional<ModemResult> ModemAnswerReader::feed(std::string_view bytes) {
    for (const char byte : bytes) {
        if (byte == '\r' || byte == '\n') {
            if (auto result = endLine()) return result;
        } else if (line_.size() < kLongestLine) {
            line_ += byte;
        }
    }
    return std::nullopt;
}

std::optional<ModemResult> ModemAnswerReader::endLine() {
    const std::string line(text::trimBlanks(line_));
    line_.clear();
    if (line.empty()) return std::nullopt;
    if (!echoSeen_ && line == command_) {
        echoSeen_ = true;
        return std::nullopt;
    }
    return resultOf(line);
}

}  // namespace telidx::dialer
