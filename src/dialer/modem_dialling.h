// Dialling the marked entry of the dialer listing through an AT modem on the
// serial port: the modem is initialised once per run (once it has answered
// OK), the dial command goes out with the number's dial characters, and "r"
// redials while any other key closes the port. Every path returns to the
// listing with the port closed; failures of the port and the modem are shown
// to the user and never touch the phone book.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/serial_port.h"
#include "screen_kit/program_state.h"

namespace telidx::dialer {

// The bounds of the waits on the modem.
struct ModemTimeouts {
    // For the whole reply to the initialisation string, up to its result.
    std::chrono::milliseconds answer = std::chrono::seconds(10);
    // For the port to take one line of bytes.
    std::chrono::milliseconds write = std::chrono::seconds(5);
};

// The modem did not take its initialisation string; what() is the message
// that says so on the screen.
class ModemNotInitialised : public std::runtime_error {
  public:
    explicit ModemNotInitialised(const std::string& message) : std::runtime_error(message) {}
};

inline constexpr std::string_view kNoModemMessage = "YOU HAVE NO MODEM....";
inline constexpr std::string_view kNoNumberMessage =
    "THERE IS NO NUMBER TO DIAL FOR THIS LISTING...";
inline constexpr std::string_view kNotAnsweringMessage =
    "MODEM DID NOT ANSWER. PRESS ANY KEY TO CONTINUE...";
inline constexpr std::string_view kPressAnyKey = "PRESS ANY KEY TO CONTINUE...";

// The modem gave no result within ModemTimeouts::answer, or the user stopped
// the wait with Esc.
class ModemDidNotAnswer : public ModemNotInitialised {
  public:
    ModemDidNotAnswer() : ModemNotInitialised(std::string(kNotAnsweringMessage)) {}
};

// Dials the entry at the book position beside the listing's marker (F1 of
// the listing, its traps disarmed); nullopt when the marker's row lists no
// entry. Returns when the listing is to be drawn again; the port is closed
// by then.
void dialSelected(screen_kit::ProgramState& state, std::optional<int> position,
                  const ModemTimeouts& timeouts = {});

// Opens the port of state.modem.portSpec. While the modem has not taken its
// initialisation string in this run, shows that it waits, sends initString
// and a carriage return and reads the modem's result lines (its echo of the
// command is none) until the one that answers; only "OK" (or "0") makes the
// modem count as initialised. Throws platform::Failure for a port that
// cannot be opened or used, ModemDidNotAnswer when no result came in time or
// Esc was pressed, ModemNotInitialised for "ERROR" and any other result; the
// port is closed then.
platform::SerialPort openModem(screen_kit::ProgramState& state, const ModemTimeouts& timeouts = {});

}  // namespace telidx::dialer
