// A program run without a shell, fed on its standard input as the caller
// goes, every wait on it bounded. Used for the print spooler and for asking
// the print scheduler whether it runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "posix/descriptors.h"
#include "posix/writes.h"

namespace telidx::platform {

// The executable a command name stands for: a name holding "/" as it is,
// any other looked up in the directories of PATH. nullopt when none is
// found.
std::optional<std::filesystem::path> findExecutable(std::string_view command);

struct Command {
    std::filesystem::path program;
    std::vector<std::string> arguments;    // argv[0] included
    std::vector<std::string> environment;  // NAME=VALUE, set over the caller's own
};

enum class RunOutcome { Exited, Signalled, TimedOut, InputRefused };

struct RunResult {
    RunOutcome outcome = RunOutcome::Exited;
    int status = 0;          // the exit status, or the signal number
    std::string outputText;  // the start of what it wrote on its standard output
    std::string errorText;   // the start of what it wrote on its standard error
};

// Of what a program writes on its standard output and standard error, this
// many bytes of each are kept; the rest is read and dropped, so that a
// program that writes without end neither blocks nor fills memory.
inline constexpr std::size_t kKeptOutputBytes = 512;

enum class InputResult { Taken, TimedOut, Refused };

class RunningProgram {
  public:
    // Starts the command in a process group of its own, its standard input
    // a pipe fed by write(). Throws Failure when it cannot be started.
    static RunningProgram start(const Command& command);
    RunningProgram(RunningProgram&& other) noexcept = default;
    // The program held before is cancelled first.
    RunningProgram& operator=(RunningProgram&& other) noexcept = default;
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    // Cancels a program that was not finished.
    ~RunningProgram() { cancel(); }

    // Hands bytes to its standard input, waiting for room until deadline.
    // Refused: it closed its input (or ended); finish() tells how it ended.
    InputResult write(std::string_view bytes, posix::Clock::time_point deadline);
    // Ends its input and waits until deadline for it to end; one still
    // running then is killed with its group (TimedOut). InputRefused: it
    // ended successfully without taking all that write() gave it.
    RunResult finish(posix::Clock::time_point deadline);
    // Kills it with its group while its input is still open, so that it
    // never sees the end of its input and never acts on it; then reaps it.
    void cancel() noexcept;

  private:
    class Child {
      public:
        Child() = default;
        explicit Child(pid_t pid);
        Child(Child&& other) noexcept;
        Child& operator=(Child&& other) noexcept;
        Child(const Child&) = delete;
        Child& operator=(const Child&) = delete;
        ~Child() { killAndReap(); }

        bool running() const { return pid_ > 0; }
        // A descriptor that polls readable once the child has ended; not
        // valid on kernels without process descriptors.
        const posix::UniqueFd& processFd() const { return processFd_; }
        void killAndReap() noexcept;
        // The wait status once the child has ended, without waiting.
        std::optional<int> tryReap();

      private:
        pid_t pid_ = -1;
        posix::UniqueFd processFd_;
    };

    // What the program writes on one of its outputs: the first
    // kKeptOutputBytes bytes; the pipe is closed at its end.
    struct KeptOutput {
        posix::UniqueFd pipe;
        std::string text;
        // One read of what waits, so that a program that writes without
        // pause cannot hold the caller in the read.
        void readSome();
    };

    enum class Awaited { InputRoom, End };

    RunningProgram(Child child, posix::UniqueFd input, posix::UniqueFd output,
                   posix::UniqueFd errors);
    // One wait in poll, until deadline, for what is awaited, reading the
    // program's outputs meanwhile. False when the deadline came.
    bool waitFor(Awaited awaited, posix::Clock::time_point deadline);

    // First, so that a move assignment kills the old child before it
    // closes the old input.
    Child child_;
    posix::UniqueFd input_;
    KeptOutput output_;
    KeptOutput errors_;
    bool inputRefused_ = false;
};

// Starts the command, gives it input, ends its input and waits for it, all
// by deadline.
RunResult runWithInput(const Command& command, std::string_view input,
                       posix::Clock::time_point deadline);

}  // namespace telidx::platform
