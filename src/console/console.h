// The text-mode machine every screen runs on: the screen model, the
// keyboard with its key traps and the function-key texts, line input, and
// the clock. Program code reaches the terminal and the clock only through
// this; files and devices are the platform's values.
//
// A termination signal arriving during a wait is thrown as Terminated.
// Nothing here ends the program.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/terminal.h"
#include "text/secret_text.h"

namespace telidx::console {

// Question form appends "? " to the prompt; plain form shows it as it stands.
enum class PromptForm { Plain, Question };
// Keys typed before a question shows: kept for it, as everywhere, or
// dropped where the question discards or replaces the user's data or the
// message reports a failure: only a key typed once it shows answers it.
enum class TypeAhead { Keep, Drop };

struct Colours {
    int fg = 7;
    int bg = 0;
};
// What the terminal keeps when the program ends: the last screen, or a
// cleared one where the last screen may show what must not stay in the
// terminal (the entries of a protected book).
enum class LastScreen { Kept, Cleared };

class Console {
  public:
    Console(std::unique_ptr<Terminal> terminal, std::unique_ptr<Clock> clock);
    Console(Console&&) noexcept;
    Console& operator=(Console&&) noexcept;
    ~Console();

    // --- Screen -----------------------------------------------------------
    void clearScreen() { screen_.clear(); }
    void setColor(int fg, int bg) { screen_.setColor(fg, bg); }
    Colours colours() const { return {screen_.foreground(), screen_.background()}; }
    void locate(int row, int column) { screen_.locate(row, column); }
    int cursorRow() const { return screen_.cursorRow(); }
    int cursorColumn() const { return screen_.cursorColumn(); }
    void printText(std::string_view text) { screen_.printText(text); }
    void printLine(std::string_view text = {}) { screen_.printLine(text); }
    // printText of formatNumber(value): " 12 ", "-2.5 ".
    void printNumber(double value);
    const Screen& screen() const { return screen_; }
    // Sends the model to the terminal now (the waits below do it themselves).
    void present();

    // --- Keys ---------------------------------------------------------------
    // "" when no key waits, one character, or character 0 and a scan code.
    std::string pollKey();
    // Waits (in the operating system) for one key that has no armed trap.
    // With Drop, the screen is shown first and every key typed until then
    // is dropped.
    Key waitKey(TypeAhead typeAhead = TypeAhead::Keep);
    // Shows the screen, then waits (in the operating system) until a key
    // without an armed trap is typed (returned), the descriptor fd has
    // something to read or has hung up, or timeout has passed (nullopt):
    // the wait on a device that the user can end with a key.
    std::optional<Key> waitKeyOrInput(int fd, std::chrono::milliseconds timeout);
    // The text of F1-F10 (n 1-10); the key types its first 15 characters.
    void setKeyMacro(int n, std::string_view text) { keyboard_.setMacro(n, text); }
    const std::string& keyMacro(int n) const { return keyboard_.macro(n); }
    const Keyboard::MacroTexts& keyMacros() const { return keyboard_.macros(); }
    void enableKeyTrap(const TrapKey& key, TrapAction action);
    void disableKeyTrap(const TrapKey& key) { keyboard_.disableTrap(key); }
    // The polling loop of menus and the dialer listing: blocks until a key
    // arrives, runs the actions of trapped keys, drops every other key, and
    // returns when an action says Leave.
    void runTrapLoop();

    // --- Line input ---------------------------------------------------------
    // Prints the prompt (plus "? " in question form), reads one echoed line,
    // then a line end. A line that is not one item gets "Redo from start" on
    // the next row and the prompt again below. With Drop, the keys typed
    // before the prompt showed are dropped.
    std::string inputText(std::string_view prompt, PromptForm form,
                          TypeAhead typeAhead = TypeAhead::Keep);
    // As inputText, without echo: the cursor moves as echo would over blank
    // cells in the `hidden` colours, which stay in effect, so the typed text
    // is never in the screen model nor sent to the terminal. "Redo from
    // start" is shown in the colours in effect before (the hidden entry's
    // may be black on black), and the entry is asked again hidden. The text
    // is never copied on its way here, and no line typed is left behind.
    text::SecretText inputHidden(std::string_view prompt, PromptForm form, Colours hidden);
    // As inputText; anything but one number is asked again. Empty gives 0.
    double inputNumber(std::string_view prompt, PromptForm form);

    // --- Clock ----------------------------------------------------------------
    double secondsSinceMidnight() { return clock_->secondsSinceMidnight(); }
    // Shows the screen, then sleeps; throws Terminated when asked to end.
    void sleep(double seconds);
    // Throws Terminated when the process was asked to end; waits outside
    // the console (the printer's) call it when a signal ends them early.
    void checkTerminated() { terminal_->checkTerminated(); }

    // The program ends: the terminal is restored with the last screen left
    // visible, or cleared.
    void finish(LastScreen last = LastScreen::Kept);

  private:
    enum class Echo { Visible, Hidden };

    // The next key of the reads, macro texts expanded, trapped keys held
    // back; for one key, a character that replaces the one typed
    // before it (Key::replacesLast) is passed by: a read of one key has
    // already taken that one, and has no place for it.
    enum class ReadFor { OneKey, Line };
    std::optional<Key> nextKey(Wait wait, ReadFor reader = ReadFor::OneKey);
    // Shows the screen, then drops every key typed and not yet read: in the
    // terminal, the rest of a macro text, trapped keys pending.
    void discardTypeahead();
    text::SecretText readLineInput(std::string_view prompt, PromptForm form, Echo echo,
                                   TypeAhead typeAhead);
    template <class Item>
    Item readItem(std::string_view prompt, PromptForm form, Echo echo, TypeAhead typeAhead,
                  Colours redoColours);

    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<Clock> clock_;
    Screen screen_;
    Keyboard keyboard_;
};

// Key traps armed through it, disarmed together when it goes, whichever way
// the wait is left (a signal included): their actions refer to the frame
// that armed them.
class ArmedTraps {
  public:
    explicit ArmedTraps(Console& console) : console_(console) {}
    ArmedTraps(const ArmedTraps&) = delete;
    ArmedTraps& operator=(const ArmedTraps&) = delete;
    ~ArmedTraps() {
        for (const TrapKey& key : armed_) console_.disableKeyTrap(key);
    }

    void arm(const TrapKey& key, TrapAction action) {
        armed_.push_back(key);
        console_.enableKeyTrap(key, std::move(action));
    }

  private:
    Console& console_;
    std::vector<TrapKey> armed_;
};

}  // namespace telidx::console
