// The printer port: the parallel port device where it exists, else one job
// of the system spooler per printout, streamed to it line by line so that a
// printout of any size costs no memory. Every wait is bounded by the
// options' timeout, and every failure names the port.
//
// A printer dropped without close() is not printed: its device is closed,
// and its spooler is killed while its input is still open. A spooler reads
// its input to the end before it hands the job on (CUPS's lp discards a
// document cut short), so a printout cut short by an error never prints.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include "platform/child_process.h"
#include "posix/signal_block.h"
#include "posix/writes.h"
#include "text/ascii.h"
#include "text/cp437.h"

namespace telidx::platform {

namespace {

struct PortName {
    std::string name;    // "LPT1:"
    std::string device;  // "lp0"
};

std::optional<PortName> portNameOf(std::string_view port) {
    if (port.ends_with(':')) port.remove_suffix(1);
    if (port.size() != 4) return std::nullopt;
    const std::string upper = text::upperAscii(port);
    if (upper == "LPT1") return PortName{"LPT1:", "lp0"};
    if (upper == "LPT2") return PortName{"LPT2:", "lp1"};
    return std::nullopt;
}

bool deviceExists(const std::filesystem::path& device) {
    struct stat status {};
    return ::stat(device.c_str(), &status) == 0;
}

std::string noSpoolerReason(const std::string& spooler) {
    return "NO PRINTER DEVICE AND NO PRINT SPOOLER (" + spooler + ") FOUND";
}

// The destination named for the port, or none for the spooler's default.
std::optional<std::string> destinationOf(const PortName& name) {
    const char* variable = kDestinationVariables[name.name == "LPT2:" ? 1 : 0];
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

Command spoolerCommand(const std::filesystem::path& spooler, const PortName& name) {
    Command command{spooler, {spooler.filename().string(), "-t", std::string(kJobTitle)}, {}};
    if (const auto destination = destinationOf(name)) {
        command.arguments.insert(command.arguments.end(), {"-d", *destination});
    }
    return command;
}

// The first line the spooler wrote on its standard error ("lp: Error - no
// default destination available."), as a tail for the message; control
// bytes become blanks.
// The spooler's first line, as code page 437 text for the screen: it writes
// in the system's character set, UTF-8, whose bytes would otherwise show as
// PC glyphs (a frame's corner for an é); what has no PC form, or is no
// UTF-8, becomes "?".
std::string spoolerSays(const std::string& errorText) {
    std::string line = text::cp437::fromUtf8(errorText.substr(0, errorText.find_first_of("\r\n")));
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    const std::string_view said = text::trimBlanks(line);
    return said.empty() ? "" : ": " + std::string(said);
}

}  // namespace

Printer::Printer(std::string port, posix::UniqueFd device, Command spooler, PrinterOptions options)
    : port_(std::move(port)),
      device_(std::move(device)),
      spoolerCommand_(std::move(spooler)),
      options_(std::move(options)) {}

Printer Printer::open(std::string_view port, const PrinterOptions& options) {
    const auto name = portNameOf(port);
    if (!name) throw Failure(std::string(port) + " IS NOT A PRINTER PORT");
    const std::filesystem::path device = options.deviceDirectory / name->device;
    if (deviceExists(device)) {
        // Non-blocking: a printer that is off or a FIFO nobody reads must
        // not hang the open; appending keeps earlier printouts in a file.
        posix::UniqueFd fd(
            ::open(device.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!fd.valid()) {
            const int error = errno;
            throw Failure(name->name + " " + describeErrno(error), error);
        }
        return Printer(name->name, std::move(fd), {}, options);
    }
    // Told now rather than after the whole printout has been typed in.
    const auto spooler = findExecutable(options.spooler);
    if (!spooler) throw Failure(name->name + " " + noSpoolerReason(options.spooler));
    return Printer(name->name, posix::UniqueFd(), spoolerCommand(*spooler, *name), options);
}

void Printer::writeLine(std::string_view text) {
    if (closed_) throw Failure(port_ + " THE PRINTER IS NOT OPEN");
    if (!device_.valid()) {
        // The spooler takes text in the system's character set, as every
        // other program hands it; a printer device gets the PC bytes.
        feedSpooler(text::cp437::toUtf8(text).append("\r\n"));
        return;
    }
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text).append("\r\n");
    const auto deadline = posix::Clock::now() + options_.timeout;
    posix::WriteResult written;
    {
        const posix::ScopedSignalBlock brokenPipe(SIGPIPE);
        written = posix::writeAllUntil(device_.get(), line, deadline);
    }
    if (written.error == ETIMEDOUT) throw Failure(port_ + " THE PRINTER IS NOT READY");
    if (!written.complete()) {
        throw Failure(port_ + " " + describeErrno(written.error), written.error);
    }
}

void Printer::feedSpooler(std::string_view bytes) {
    if (!spooler_) {
        try {
            spooler_ = RunningProgram::start(spoolerCommand_);
        } catch (const Failure& error) {
            closed_ = true;
            throw Failure(port_ + " THE PRINT SPOOLER COULD NOT BE STARTED: " + error.reason(),
                          error.errorNumber());
        }
    }
    const InputResult taken = spooler_->write(bytes, posix::Clock::now() + options_.timeout);
    if (taken == InputResult::Taken) return;
    closed_ = true;
    if (taken == InputResult::TimedOut) {
        spooler_.reset();
        throw Failure(port_ + " THE PRINT SPOOLER DID NOT ANSWER");
    }
    // It stopped reading: how it ended says why.
    const RunResult result = spooler_->finish(posix::Clock::now() + options_.timeout);
    spooler_.reset();
    throw spoolerFailure(result);
}

void Printer::close() {
    if (closed_) return;
    closed_ = true;
    if (device_.valid()) {
        if (::close(device_.release()) != 0 && errno != EINTR) {
            const int error = errno;
            throw Failure(port_ + " " + describeErrno(error), error);
        }
        return;
    }
    // A printout with no lines started no job: the spooler would print an
    // empty page.
    if (!spooler_) return;
    const RunResult result = spooler_->finish(posix::Clock::now() + options_.timeout);
    spooler_.reset();
    if (result.outcome == RunOutcome::Exited && result.status == 0) return;
    throw spoolerFailure(result);
}

Failure Printer::spoolerFailure(const RunResult& result) const {
    switch (result.outcome) {
        case RunOutcome::Exited:
            // CUPS's lp then blames a destination; the cause is the scheduler.
            if (schedulerIsDown()) {
                return Failure(port_ +
                               " THE PRINT SPOOLER FAILED: THE PRINT SCHEDULER IS NOT RUNNING");
            }
            return Failure(port_ + " THE PRINT SPOOLER FAILED WITH EXIT STATUS " +
                           std::to_string(result.status) + spoolerSays(result.errorText));
        case RunOutcome::Signalled:
            return Failure(port_ + " THE PRINT SPOOLER WAS STOPPED BY SIGNAL " +
                           std::to_string(result.status));
        case RunOutcome::TimedOut:
            return Failure(port_ + " THE PRINT SPOOLER DID NOT ANSWER");
        case RunOutcome::InputRefused:
            break;
    }
    return Failure(port_ + " THE PRINT SPOOLER DID NOT TAKE THE PRINTOUT");
}

// "lpstat -r" says "scheduler is not running" in the C locale; anything else
// (no lpstat, no answer) leaves the spooler's own words to tell.
bool Printer::schedulerIsDown() const {
    const auto status = findExecutable(options_.schedulerStatus);
    if (!status) return false;
    const Command ask{*status, {status->filename().string(), "-r"}, {"LC_ALL=C"}};
    try {
        const RunResult answer = runWithInput(ask, "", posix::Clock::now() + options_.timeout);
        return answer.outcome == RunOutcome::Exited &&
               answer.outputText.find("not running") != std::string::npos;
    } catch (const Failure&) {
        return false;
    }
}

}  // namespace telidx::platform
