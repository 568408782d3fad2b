// Signals held back for the calling thread while a value lives: one signal
// whose raising a write must not end the program with, or the signals that
// end a program, while a file it must not leave behind exists.
#pragma once

#include <csignal>

#include <array>

namespace telidx::posix {

// If the signal was raised meanwhile (SIGPIPE from a pipe write, SIGXFSZ
// from a write past the file-size limit), it is taken off again instead of
// being delivered: the write then reports EPIPE or EFBIG like any other
// error.
class ScopedSignalBlock {
  public:
    explicit ScopedSignalBlock(int signal);
    ScopedSignalBlock(const ScopedSignalBlock&) = delete;
    ScopedSignalBlock& operator=(const ScopedSignalBlock&) = delete;
    ~ScopedSignalBlock();

  private:
    int signal_;
    sigset_t previousMask_{};
    bool wasPending_ = false;
};

// The signals whose default action ends the process without a core dump's
// reason: the ones a user or the system sends to end a program.
inline constexpr std::array<int, 11> kTerminationSignals{SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT,
                                                         SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU,
                                                         SIGVTALRM, SIGPROF, SIGPWR};

// The termination signals held back; one that came meanwhile is delivered
// when the value goes (and ends the program if that is its action), once
// what it must not interrupt has been finished or undone. The owner of the
// value sees it coming through pendingTermination().
class TerminationSignalBlock {
  public:
    TerminationSignalBlock();
    TerminationSignalBlock(const TerminationSignalBlock&) = delete;
    TerminationSignalBlock& operator=(const TerminationSignalBlock&) = delete;
    ~TerminationSignalBlock();

    // The first termination signal that waits, 0 when none does.
    int pendingTermination() const;
    // The set held back, for a wait that should end when one arrives
    // (ppoll, signalfd).
    const sigset_t& held() const { return held_; }

  private:
    sigset_t held_{};
    sigset_t previousMask_{};
};

}  // namespace telidx::posix
