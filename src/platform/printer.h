// The printer port. "LPT1:" and "LPT2:" write to /dev/lp0 and /dev/lp1 when
// that device exists; otherwise the printout is collected and handed, when
// the printer is closed, to the system spooler: "lp" found on PATH, run
// without a shell, the text on its standard input in UTF-8, one job per
// printout. A printer device gets the code page 437 bytes as they are. Lines
// end in CR LF.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace telidx::platform {

struct PrinterOptions {
    std::filesystem::path deviceDirectory = "/dev";  // where lp0 and lp1 are looked for
    std::string spooler = "lp";                      // looked up on PATH
    std::chrono::milliseconds timeout = std::chrono::seconds(10);
};

class Printer {
  public:
    // port: "LPT1:" or "LPT2:". Throws Failure naming the port and the
    // reason when the device exists but cannot be opened.
    static Printer open(std::string_view port, const PrinterOptions& options = {});
    Printer(Printer&& other) noexcept;
    Printer& operator=(Printer&& other) noexcept;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    ~Printer();

    const std::string& port() const { return port_; }
    // The text followed by CR LF. Throws Failure (device not ready).
    void writeLine(std::string_view text);
    // Finishes the printout: closes the device, or runs the spooler with the
    // collected text and waits for it, at most options.timeout. Throws
    // Failure naming the port and the reason (no spooler, spooler failed
    // or did not answer).
    void close();

  private:
    Printer(std::string port, int fd, PrinterOptions options);
    std::string port_;
    int fd_ = -1;  // the device; -1 when spooling
    PrinterOptions options_;
    std::string spooled_;
    bool closed_ = false;
};

}  // namespace telidx::platform
