// The modem's serial port: termios raw 8N1 at the configured speed, taken for
// exclusive use both ways Linux programs take a port (flock on the open
// device and a UUCP lock file /var/lock/LCK..NAME), every wait bounded. The
// terminal the program runs in is never taken as a port, and a port gets
// back the terminal settings it had when it is closed.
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

class SerialPort {
  public:
    // Opens and locks the port. Throws Failure naming the reason (no such
    // device, permission denied, in use by another program, unknown speed,
    // the program's own terminal).
    // lockDirectory is where UUCP lock files live; one that cannot be written
    // is no error.
    static SerialPort open(std::string_view portSetting,
                           const std::filesystem::path& lockDirectory = "/var/lock");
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
    // Every byte received so far, without waiting.
    std::string readWaiting();
    // One byte, waiting at most timeout; nullopt on timeout, and also when a
    // signal ended the wait early (so that the caller can look at it). Throws
    // Failure when the device is gone.
    std::optional<char> readByte(std::chrono::milliseconds timeout);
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
