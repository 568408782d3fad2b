// The modem's answer to a command, read as Hayes modems give it: result
// lines, each ended by a carriage return (and a line feed in words). With
// echo on the modem first sends the command back, which is no answer; with
// numeric result codes (V0) it says "0" where it would say "OK".
//
//   OK, 0                       the command was taken
//   ERROR, 4                    the command was refused
//   RING, 2                     a call coming in: no answer to the command
//   CONNECT..., NO CARRIER,     an answer of its own (to a command that
//   NO DIALTONE, BUSY,          dials), and so is any other number
//   NO ANSWER
//
// Any other line (information text) is no answer either.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telidx::dialer {

struct ModemResult {
    enum class Kind { Ok, Refused, Other };
    Kind kind;
    // The result line as the modem said it, with the words of a number it
    // has ("6 (NO DIALTONE)").
    std::string said;

    friend bool operator==(const ModemResult&, const ModemResult&) = default;
};

// Takes the modem's bytes as they come, however they are split, until the
// line that answers the command.
class ModemAnswerReader {
  public:
    // command: what was sent (without its carriage return), whose echo is
    // skipped once.
    explicit ModemAnswerReader(std::string_view command);

    // The answer, once a line of the bytes given so far holds one; the
    // bytes after it are not looked at.
    std::optional<ModemResult> feed(std::string_view bytes);

  private:
    std::optional<ModemResult> endLine();

    std::string command_;
    bool echoSeen_ = false;
    std::string line_;
};

}  // namespace telidx::dialer
