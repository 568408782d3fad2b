// Dialling through the modem: the checks before the port is touched, the
// dialling box over the listing, the bytes on the line and the redial loop.
// The port is a SerialPort value, so it is closed on every way out, and a
// failure of the port becomes a message before the listing comes back.
#include "dialer/modem_dialling.h"

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "console/boxes.h"
#include "dialer/dial_characters.h"
#include "screen_kit/clipped_text.h"
#include "screen_kit/entry_display.h"

namespace telidx::dialer {

namespace {

using console::Console;
using platform::Failure;
using platform::SerialPort;

constexpr std::string_view kDialingLine = "   DIALING                         ";
constexpr std::string_view kRedialLine = "   PRESS 'r' TO REDIAL OR ANY      ";
constexpr std::string_view kCloseLine = "   OTHER KEY TO CLOSE COM PORT     ";
static_assert(kDialingLine.size() == 35 && kRedialLine.size() == 35 && kCloseLine.size() == 35);

constexpr std::size_t kLongestBoxName = 23;
constexpr double kRedialPauseSeconds = 3;

enum class AfterDial { Redial, Done };

// Clears the screen in the colours in effect, shows the lines and waits for
// one key, which is dropped. Each says that nothing was dialled: a key
// pressed before it showed (during the wait for the modem, say) does not
// dismiss it.
void acknowledge(Console& console, std::initializer_list<std::string_view> lines) {
    console.clearScreen();
    for (std::string_view line : lines) console.printLine(line);
    console.waitKey(console::TypeAhead::Drop);
}

// Reads the modem's reply, dropping it, until its "K"; the whole reply has to
// come within bound. The deadline is kept on the monotonic clock because the
// wait itself is the operating system's (poll), not a program pause.
void awaitModemAnswer(Console& console, SerialPort& port, std::chrono::milliseconds bound) {
    using std::chrono::steady_clock;
    const steady_clock::time_point deadline = steady_clock::now() + bound;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) throw ModemDidNotAnswer();
        const std::optional<char> byte = port.readByte(left);
        if (!byte) {
            // The time ran out, or a signal ended the wait: a request to end
            // the program is not kept waiting for the modem.
            console.checkTerminated();
            continue;
        }
        if (*byte == 'K') return;
    }
}

const std::string& boxName(const phonebook::PhoneEntry& entry, const std::string& name) {
    return name.size() <= kLongestBoxName ? name : entry.lastName;
}

// The box over the listing, which stays visible around it. Leaves 11 on 0 in
// effect.
void drawDiallingBox(Console& console, const phonebook::PhoneEntry& entry) {
    console.setColor(12, 0);
    console::drawFrame(console, console::FrameStyle::MediumShade, 10, 14, 22, 58);
    console.setColor(11, 0);
    console.locate(11, 23);
    console.printText(kDialingLine);
    console.setColor(10, 5);
    console.locate(11, 34);
    const std::string name = screen_kit::displayName(entry);
    screen_kit::printWithinScreen(console, boxName(entry, name));
    console.setColor(11, 0);
    console.locate(12, 23);
    console.printLine(kRedialLine);
    console.locate(13, 23);
    console.printLine(kCloseLine);
}

bool isRedialKey(const console::Key& key) {
    return key.character == 'r' || key.character == 'R';
}

// One opening of the port: box, dial command, the key that decides.
AfterDial dialOnce(screen_kit::ProgramState& state, const phonebook::PhoneEntry& entry,
                   const ModemTimeouts& timeouts) {
    Console& console = state.console;
    SerialPort port = openModem(state, timeouts);
    drawDiallingBox(console, entry);
    const std::string dialled = dialCharacters(entry.phoneNumber);
    if (!dialsAnything(dialled)) {
        console.clearScreen();
        port.close();
        acknowledge(console, {kNoNumberMessage, kPressAnyKey});
        return AfterDial::Done;
    }
    port.writeLine(state.modem.dialPrefix + dialled, timeouts.write);
    const console::Key key = console.waitKey();
    port.close();
    return isRedialKey(key) ? AfterDial::Redial : AfterDial::Done;
}

}  // namespace

SerialPort openModem(screen_kit::ProgramState& state, const ModemTimeouts& timeouts) {
    SerialPort port = SerialPort::open(state.modem.portSpec, state.serialLockDirectory);
    if (!state.modemInitialised) {
        port.writeLine(state.modem.initString, timeouts.write);
        awaitModemAnswer(state.console, port, timeouts.answer);
        state.modemInitialised = true;
    }
    return port;
}

void dialSelected(screen_kit::ProgramState& state, std::optional<int> position,
                  const ModemTimeouts& timeouts) {
    Console& console = state.console;
    if (!state.modem.hasModem()) {
        console.setColor(7, 0);
        acknowledge(console, {kNoModemMessage, kPressAnyKey});
        return;
    }
    if (!position) {
        acknowledge(console, {kNoNumberMessage, kPressAnyKey});
        return;
    }
    const phonebook::PhoneEntry& entry = state.book.entry(*position);
    try {
        while (dialOnce(state, entry, timeouts) == AfterDial::Redial) {
            screen_kit::pauseSeconds(console, kRedialPauseSeconds);
        }
    } catch (const ModemDidNotAnswer&) {
        acknowledge(console, {kNotAnsweringMessage});
    } catch (const platform::Failure& error) {
        acknowledge(console,
                    {"CANNOT USE THE MODEM PORT " +
                         platform::serialDeviceName(state.modem.portSpec) + ": " + error.reason(),
                     kPressAnyKey});
    }
}

}  // namespace telidx::dialer
