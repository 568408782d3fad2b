// The signal handling of the terminal backend (private to the terminal backend).
//
// Termination signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT, and the others
// whose default action ends the process: SIGUSR1, SIGUSR2, SIGALRM,
// SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR), the stop key (SIGTSTP) and resizes
// (SIGWINCH, and SIGCONT after a stop) only set a flag and write a byte to a
// self-pipe, so a wait blocked in poll() wakes up; the waiting code then acts
// on the flag. Crash signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) put
// the terminal back with async-signal-safe calls only and then take their
// default action.
#pragma once

#include <signal.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "posix/signal_block.h"
#include "posix/terminal_modes.h"

namespace telidx::terminal {

class TerminalSignals {
  public:
    // Installs the handlers; the previous ones come back on destruction.
    // One instance at a time (a second throws std::logic_error).
    TerminalSignals();
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Becomes readable when a signal has arrived; drain() empties it.
    int wakeFd() const;
    void drain() const;

    // The termination signal that arrived first, 0 while none has. The quit
    // key (Ctrl-\, SIGQUIT sent by the terminal itself) counts as the
    // interrupt key: SIGINT. SIGQUIT sent by a process stays SIGQUIT.
    int terminationSignal() const;
    // True once for each batch of resizes (and after a resume from stop).
    bool takeResize() const;
    // True once for each batch of stop requests (the suspend key, SIGTSTP).
    bool takeSuspend() const;
    // Stops the process as SIGTSTP's own action does and returns once it is
    // continued (at once in a process group no shell controls, which the
    // system never stops from the terminal).
    void stopProcess() const;

    // What a crash handler restores: the terminal's modes as they were,
    // then the reset bytes written to standard output. The modes are used
    // (and must live) until disarmCrashRestore().
    void armCrashRestore(const posix::TerminalModes& modes, std::string_view resetBytes) const;
    void disarmCrashRestore() const;

  private:
    // Besides the termination signals: resizes, the stop key and crashes.
    static constexpr std::array<int, 8> kOwnSignals{SIGWINCH, SIGCONT, SIGTSTP, SIGSEGV,
                                                    SIGBUS,   SIGFPE,  SIGILL,  SIGABRT};
    static constexpr auto kHandled = [] {
        std::array<int, posix::kTerminationSignals.size() + kOwnSignals.size()> all{};
        auto end = std::copy(posix::kTerminationSignals.begin(), posix::kTerminationSignals.end(),
                             all.begin());
        std::copy(kOwnSignals.begin(), kOwnSignals.end(), end);
        return all;
    }();
    std::array<struct sigaction, kHandled.size()> previous_{};
    // The crash handlers run here, so that a stack overflow can still put
    // the terminal back.
    std::unique_ptr<char[]> alternateStack_;
    stack_t previousStack_{};
};

}  // namespace telidx::terminal
