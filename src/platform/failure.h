// The one error type for what the user is shown: a failure of the platform
// (a file, the disk, the serial port, the printer) with its reason in plain
// upper-case words, ready for the screen.
#pragma once

#include <stdexcept>
#include <string>

namespace telidx::platform {

class Failure : public std::runtime_error {
  public:
    // reason: plain upper-case words, e.g. "THE DISK IS FULL".
    explicit Failure(const std::string& reason, int errorNumber = 0)
        : std::runtime_error(reason), errorNumber_(errorNumber) {}
    const char* reason() const { return what(); }
    // The errno value the failure came from; 0 when it came from none.
    int errorNumber() const { return errorNumber_; }

  private:
    int errorNumber_;
};

// The plain words for an errno value ("THE DISK IS FULL", "PERMISSION DENIED").
std::string describeErrno(int errorNumber);

// Throws the Failure of an errno value.
[[noreturn]] void failWithErrno(int errorNumber);

}  // namespace telidx::platform
