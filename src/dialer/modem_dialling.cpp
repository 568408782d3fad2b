// Dialling through the modem: the checks before the port is touched, the
// wait for the modem's answer to its initialisation string, the dialling
// box over the listing, the bytes on the line and the redial loop. The port
// is a SerialPort value, so it is closed on every way out, and a failure of
// the port or of the modem becomes a message before the listing comes back.
#include "dialer/modem_dialling.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "console/boxes.h"
#include "console/screen.h"
#include "dialer/dial_characters.h"
#include "dialer/modem_answer.h"
#include "screen_kit/clipped_text.h"
#include "screen_kit/entry_display.h"
#include "text/word_wrap.h"

namespace telidx::dialer {

namespace {

using console::Console;
using platform::Failure;
using platform::SerialPort;

constexpr std::string_view kDialingLine = "   DIALING                         ";
constexpr std::string_view kRedialLine = "   PRESS 'r' TO REDIAL OR ANY      ";
constexpr std::string_view kCloseLine = "   OTHER KEY TO CLOSE COM PORT     ";
static_assert(kDialingLine.size() == 35 && kRedialLine.size() == 35 && kCloseLine.size() == 35);
// The same box while the modem has yet to answer its initialisation string.
constexpr std::string_view kWaitingLine = "   WAITING FOR THE MODEM...        ";
constexpr std::string_view kStopLine = "   PRESS ESC TO STOP WAITING       ";
constexpr std::string_view kEmptyBoxLine = "                                   ";
static_assert(kWaitingLine.size() == 35 && kStopLine.size() == 35 && kEmptyBoxLine.size() == 35);

constexpr std::string_view kRefusedMessage = "THE MODEM REFUSED ITS INITIALIZATION STRING: ";

constexpr std::size_t kLongestBoxName = 23;
constexpr double kRedialPauseSeconds = 3;

enum class AfterDial { Redial, Done };

// The lines as the screen shows them: each broken at its blanks to the
// screen's width, no more rows than fit above the cursor's last row (so
// that nothing scrolls), the last line kept whole at the end.
std::vector<std::string> linesOnTheScreen(std::initializer_list<std::string_view> lines) {
    constexpr std::size_t kRows = console::Screen::kRows - 1;
    std::vector<std::string> rows;
    for (const std::string_view line : lines) {
        for (std::string& row : text::wrapAtWords(line, console::Screen::kColumns)) {
            rows.push_back(std::move(row));
        }
    }
    if (rows.size() > kRows) {
        const std::size_t kept = std::min(
            kRows, text::wrapAtWords(*(lines.end() - 1), console::Screen::kColumns).size());
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kRows - kept),
                   rows.end() - static_cast<std::ptrdiff_t>(kept));
    }
    return rows;
}

// Clears the screen in the colours in effect, shows the lines and waits for
// one key, which is dropped. Each says that nothing was dialled: a key
// pressed before it showed (during the wait for the modem, say) does not
// dismiss it.
void acknowledge(Console& console, std::initializer_list<std::string_view> lines) {
    console.clearScreen();
    for (const std::string& row : linesOnTheScreen(lines)) console.printLine(row);
    console.waitKey(console::TypeAhead::Drop);
}

// The box of the dialling, saying that the program waits for the modem and
// how to stop waiting. Leaves 11 on 0 in effect.
void drawWaitingBox(Console& console) {
    console.setColor(12, 0);
    console::drawFrame(console, console::FrameStyle::MediumShade, 10, 14, 22, 58);
    console.setColor(11, 0);
    for (const auto& [row, text] :
         {std::pair{11, kWaitingLine}, std::pair{12, kStopLine}, std::pair{13, kEmptyBoxLine}}) {
        console.locate(row, 23);
        console.printText(text);
    }
}

// The modem's answer to the command just sent: read as result lines until
// the one that answers it, within bound. The wait blocks in poll on the
// port and the keyboard together, so Esc ends it at once; other keys are
// dropped. The deadline is kept on the monotonic clock because the wait is
// the operating system's, not a program pause.
ModemResult awaitModemAnswer(Console& console, SerialPort& port, std::string_view command,
                             std::chrono::milliseconds bound) {
    using std::chrono::steady_clock;
    const steady_clock::time_point deadline = steady_clock::now() + bound;
    ModemAnswerReader reader(command);
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) throw ModemDidNotAnswer();
        if (const std::optional<console::Key> key =
                console.waitKeyOrInput(port.descriptor(), left)) {
            if (*key == console::Key::escape()) throw ModemDidNotAnswer();
            continue;
        }
        if (std::optional<ModemResult> answer = reader.feed(port.readWaiting())) return *answer;
    }
}

// What the screen says when the modem did not take its initialisation
// string.
std::string notTakenMessage(const ModemResult& answer, std::string_view initString) {
    if (answer.kind == ModemResult::Kind::Refused) {
        return std::string(kRefusedMessage) + std::string(initString);
    }
    return "THE MODEM ANSWERED " + answer.said +
           " TO ITS INITIALIZATION STRING: " + std::string(initString);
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
        drawWaitingBox(state.console);
        port.writeLine(state.modem.initString, timeouts.write);
        const ModemResult answer =
            awaitModemAnswer(state.console, port, state.modem.initString, timeouts.answer);
        if (answer.kind != ModemResult::Kind::Ok) {
            throw ModemNotInitialised(notTakenMessage(answer, state.modem.initString));
        }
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
    } catch (const ModemNotInitialised& notTaken) {
        acknowledge(console, {notTaken.what(), kPressAnyKey});
    } catch (const platform::Failure& error) {
        acknowledge(console,
                    {"CANNOT USE THE MODEM PORT " +
                         platform::serialDeviceName(state.modem.portSpec) + ": " + error.reason(),
                     kPressAnyKey});
    }
}

}  // namespace telidx::dialer
