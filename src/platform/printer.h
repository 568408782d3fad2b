// The printer port. "LPT1:" and "LPT2:" write to /dev/lp0 and /dev/lp1 when
// that device exists; otherwise each printout is one job of the system
// spooler: "lp" found on PATH, run without a shell, with the job title
// "TELIDX phone book" and the destination the port's environment variable
// names (TELIDX_LPT1, TELIDX_LPT2; unset or empty: the spooler's default).
// The spooler is started at the printout's first line and gets each line
// on its standard input in UTF-8 as it is printed; a printer device gets
// the code page 437 bytes as they are. Lines end in CR LF.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/child_process.h"
#include "platform/failure.h"
#include "posix/descriptors.h"

namespace telidx::platform {

struct PrinterOptions {
    std::filesystem::path deviceDirectory = "/dev";  // where lp0 and lp1 are looked for
    std::string spooler = "lp";                      // looked up on PATH
    // Asked ("lpstat -r") whether the print scheduler runs when the spooler
    // fails; looked up on PATH, and not asked when there is none.
    std::string schedulerStatus = "lpstat";
    // The bound of each wait: for the device or the spooler to take a line,
    // and for the spooler to end.
    std::chrono::milliseconds timeout = std::chrono::seconds(10);
};

inline constexpr std::string_view kJobTitle = "TELIDX phone book";
// The environment variables that name the spooler destinations of LPT1 and LPT2.
inline constexpr std::array<const char*, 2> kDestinationVariables = {"TELIDX_LPT1", "TELIDX_LPT2"};

class Printer {
  public:
    // port: "LPT1:" or "LPT2:". Throws Failure naming the port and the
    // reason when the device exists but cannot be opened, or when there is
    // neither a device nor a spooler.
    static Printer open(std::string_view port, const PrinterOptions& options = {});
    Printer(Printer&& other) noexcept = default;
    Printer& operator=(Printer&& other) noexcept = default;
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    // A printout not closed is cancelled: the spooler is killed before its
    // input ends, so a printout cut short by an error never becomes a job.
    ~Printer() = default;

    const std::string& port() const { return port_; }
    // The text followed by CR LF, to the device or the spooler. Throws
    // Failure naming the port and the reason (the device or the spooler
    // not ready, the spooler failed); the printout is over then.
    void writeLine(std::string_view text);
    // Finishes the printout: closes the device, or ends the spooler's input
    // and waits for it. Throws Failure naming the port and the reason.
    void close();

  private:
    Printer(std::string port, posix::UniqueFd device, Command spooler, PrinterOptions options);
    void feedSpooler(std::string_view bytes);
    // The failure for a spooler that ended other than well.
    Failure spoolerFailure(const RunResult& result) const;
    bool schedulerIsDown() const;

    std::string port_;
    posix::UniqueFd device_;  // not valid when spooling
    Command spoolerCommand_;
    PrinterOptions options_;
    std::optional<RunningProgram> spooler_;  // from the first line on
    bool closed_ = false;
};

}  // namespace telidx::platform
