// The modem's serial port: termios raw 8N1 at the configured speed, taken for
// exclusive use the ways Linux programs take a port (flock on the open
// device, a UUCP lock file /var/lock/LCK..NAME, and the terminal's own
// exclusive flag TIOCEXCL), every wait bounded. A port another program holds
// in any of these ways is refused. The terminal the program runs in is never
// taken as a port, and a port gets back the terminal settings it had when it
// is closed.
//
// Port settings: "COM1:9600,N,8,1" and "COM2:..." name /dev/ttyS0 and
// /dev/ttyS1; a port setting starting with "/" names a device path directly
// ("/dev/ttyUSB0:9600,N,8,1"), the speed after its last colon.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"
#include "posix/descriptors.h"
#include "posix/terminal_modes.h"

namespace telidx::platform {

struct SerialSetting {
    std::string device;  // "/dev/ttyS0"
    int speed = 0;       // bits per second
};
// Throws Failure for a port setting it cannot read.
SerialSetting parseSerialSetting(std::string_view portSetting);

// The device a port setting names, for messages, whether or not its speed
// can be read: "/dev/ttyUSB0" for "/dev/ttyUSB0:2401,N,8,1", "/dev/ttyS1"
// for "COM2:..."; for a setting that names no device, its text before the
// speed.
std::string serialDeviceName(std::string_view portSetting);

class SerialPort {
  public:
    // Opens and locks the port. Throws Failure naming the reason (no such
    // device, permission denied, in use by another program, unknown speed,
    // the program's own terminal).
    // lockDirectory is where UUCP lock files live; one that cannot be written
    // is no error.
    static SerialPort open(std::string_view portSetting,
                           const std::filesystem::path& lockDirectory = "/var/lock");
    // Throws the Failure open would for a setting whose speed cannot be read
    // or whose device cannot be opened, is no serial port or is the
    // program's own terminal. The device is opened and closed again,
    // nothing else: no lock is taken, nothing is set or sent.
    static void check(std::string_view portSetting);
    SerialPort(SerialPort&& other) noexcept;
    // The port held before is closed first.
    SerialPort& operator=(SerialPort&& other) noexcept;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;
    ~SerialPort();

    const std::string& device() const { return device_; }
    bool isOpen() const { return fd_.valid(); }

    // The text followed by one carriage return. Throws Failure when the
    // port does not take the bytes within timeout.
    void writeLine(std::string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True while nothing received waits to be read.
    bool atEnd();
    // The bytes received so far, at most `most` of them (a modem that never
    // stops talking still lets the caller look at the clock), without
    // waiting. Throws Failure when the device is gone.
    std::string readWaiting(std::size_t most = 4096);
    // The open device, for a wait in poll() beside others; -1 once closed.
    int descriptor() const { return fd_.get(); }
    // Drops DTR (which ends a call), puts back the device's terminal
    // settings, releases the locks and closes the device.
    void close() noexcept;

  private:
    SerialPort(posix::UniqueFd fd, std::string device, std::filesystem::path lockFile,
               posix::TerminalModes modes);
    posix::UniqueFd fd_;
    std::string device_;
    std::filesystem::path lockFile_;             // empty when no lock file was written
    std::optional<posix::TerminalModes> modes_;  // put back as the device had them
};

}  // namespace telidx::platform
