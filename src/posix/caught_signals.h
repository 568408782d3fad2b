// Signals that a wait in poll() sees, in place of their default action,
// while a value lives: blocked for the calling thread and read from a
// descriptor (signalfd). A program whose one thread waits so can put things
// back (a terminal's modes) before it ends as the signal would.
#pragma once

#include <signal.h>

#include <span>

#include "posix/descriptors.h"

namespace telidx::posix {

class CaughtSignals {
  public:
    // Of the signals given, those with their default action now: a signal
    // the program ignores or handles stays as it is.
    explicit CaughtSignals(std::span<const int> signals);
    // The signals are unblocked again: one that came and was not taken then
    // has its default action.
    ~CaughtSignals();
    CaughtSignals(CaughtSignals&& other) noexcept;
    CaughtSignals& operator=(CaughtSignals&&) = delete;
    CaughtSignals(const CaughtSignals&) = delete;
    CaughtSignals& operator=(const CaughtSignals&) = delete;

    // Readable once a caught signal has come; -1 when none could be caught.
    int fd() const { return fd_.get(); }
    // The signal that came, 0 when none has.
    int take() const;

  private:
    UniqueFd fd_;
    sigset_t previousMask_{};
    bool owner_ = false;  // the mask is this value's to put back
};

// Ends the process as the signal's default action does (a shell reports
// 128 + signal): the handler reset, the signal unblocked and raised. Exits
// with 128 + signal should the process live on.
[[noreturn]] void endAsSignal(int signal);

}  // namespace telidx::posix
