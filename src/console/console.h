// The text-mode machine every screen runs on: screen, keyboard, line input,
// key traps, function-key texts, files by channel number, directory
// listings, serial port, printer and clock. Program code touches the
// terminal, the file system, the devices and the clock only through this.
//
// Failures of the platform are thrown as DeviceError (files, listings,
// devices); a termination signal arriving during a wait is thrown as
// Terminated. Nothing here ends the program.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/clock.h"
#include "console/device_error.h"
#include "console/directory_listing.h"
#include "console/files.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "console/printer.h"
#include "console/screen.h"
#include "console/serial_port.h"
#include "console/terminal.h"

namespace telidx::console {

// Question form appends "? " to the prompt; plain form shows it as it stands.
enum class PromptForm { Plain, Question };
// Hidden entry moves the cursor as echo would but writes blank cells: the
// typed text is never in the screen model nor sent to the terminal.
enum class Echo { Visible, Hidden };

struct ConsoleOptions {
    std::filesystem::path directory = ".";  // the current directory of the programs
    PrinterOptions printer;
    std::filesystem::path lockDirectory = "/var/lock";  // UUCP lock files
};

class Console {
  public:
    Console(std::unique_ptr<Terminal> terminal, std::unique_ptr<Clock> clock,
            ConsoleOptions options = {});
    Console(Console&&) noexcept;
    Console& operator=(Console&&) noexcept;
    ~Console();

    // --- Screen -----------------------------------------------------------
    void clearScreen() { screen_.clear(); }
    void setColor(int fg, int bg) { screen_.setColor(fg, bg); }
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
    Key waitKey();
    void setKeyMacro(int n, std::string_view text) { keyboard_.setMacro(n, text); }
    void enableKeyTrap(const TrapKey& key, TrapAction action);
    void disableKeyTrap(const TrapKey& key) { keyboard_.disableTrap(key); }
    // The polling loop of menus and the dialer listing: blocks until a key
    // arrives, runs the actions of trapped keys, drops every other key, and
    // returns when an action says Leave.
    void runTrapLoop();

    // --- Line input ---------------------------------------------------------
    // Prints the prompt (plus "? " in question form), reads one echoed line,
    // then a line end. A line that is not one item gets "Redo from start" on
    // the next row and the prompt again below.
    std::string inputText(std::string_view prompt, PromptForm form, Echo echo = Echo::Visible);
    // As inputText; anything but one number is asked again. Empty gives 0.
    double inputNumber(std::string_view prompt, PromptForm form);

    // --- Files by channel -----------------------------------------------------
    // Names are found in the console's directory without regard to case.
    // Throw DeviceError; a channel already in use is closed first.
    void openForInput(int channel, std::string_view name);
    // Create or replace; the file appears only when the channel is closed.
    void openForOutput(int channel, std::string_view name);
    // An input channel over a directory listing made in memory.
    void openListing(int channel, std::string_view pattern, ListingForm form);
    std::string readField(int channel);
    std::string readLine(int channel);
    void writeLine(int channel, std::string_view text);
    bool atEnd(int channel) const;
    // Output channels commit here; throws DeviceError (the old file stays).
    void closeFile(int channel);
    // Closes every channel; output channels commit. Throws the first error
    // after closing all.
    void closeAll();
    // Throws DeviceError unless the file is gone afterwards.
    void deleteFile(std::string_view name);
    bool fileExists(std::string_view name) const;
    std::string listDirectory(std::string_view pattern, ListingForm form) const;
    const std::filesystem::path& directory() const { return options_.directory; }

    // --- Devices -------------------------------------------------------------
    SerialPort openSerial(std::string_view portSetting);
    Printer openPrinter(std::string_view port);

    // --- Clock ----------------------------------------------------------------
    double secondsSinceMidnight() { return clock_->secondsSinceMidnight(); }
    // Shows the screen, then sleeps; throws Terminated when asked to end.
    void sleep(double seconds);
    // Throws Terminated when the process was asked to end; waits outside
    // the console (a modem's reply) call it when a signal ends them early.
    void checkTerminated() { terminal_->checkTerminated(); }

    // The program ends: the terminal is restored with the last screen left
    // visible.
    void finish();

  private:
    std::optional<Key> nextKey(Wait wait);
    std::string readLineInput(std::string_view prompt, PromptForm form, Echo echo);

    std::unique_ptr<Terminal> terminal_;
    std::unique_ptr<Clock> clock_;
    ConsoleOptions options_;
    Screen screen_;
    Keyboard keyboard_;
    std::map<int, InputFile> inputs_;
    std::map<int, OutputFile> outputs_;
};

}  // namespace telidx::console
