// Failures of the platform (files, disk, serial port, printer) as values the
// screens can show: an upper-case reason in plain words.
#pragma once

#include <stdexcept>
#include <string>

namespace telidx::console {

class DeviceError : public std::runtime_error {
public:
    // reason: plain upper-case words, e.g. "THE DISK IS FULL".
    explicit DeviceError(const std::string& reason) : std::runtime_error(reason) {}
    const char* reason() const { return what(); }
};

// The plain words for an errno value ("THE DISK IS FULL", "PERMISSION DENIED").
std::string describeErrno(int error);

}  // namespace telidx::console
