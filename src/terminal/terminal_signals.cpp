// Signal handlers of the terminal backend: flags and a self-pipe for the
// signals a wait must notice, a terminal restore for the crash signals.
#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "posix/writes.h"

namespace telidx::terminal {
namespace {

// What the handlers touch. Written before the handlers are installed (or
// while crash restore is disarmed), so a handler never sees a half-made
// value.
volatile std::sig_atomic_t gTermination = 0;
volatile std::sig_atomic_t gResize = 0;
volatile std::sig_atomic_t gSuspend = 0;
volatile std::sig_atomic_t gCrashRestoreArmed = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
const posix::TerminalModes* gRestoreModes = nullptr;
char gResetBytes[256];
std::size_t gResetLength = 0;

std::atomic<bool> gInstalled{false};

bool isCrashSignal(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL ||
           signal == SIGABRT;
}

bool isResizeSignal(int signal) {
    return signal == SIGWINCH || signal == SIGCONT;
}

void wake() {
    const int savedErrno = errno;
    // A full pipe already wakes the waiter; the byte is not needed then.
    [[maybe_unused]] const ssize_t written = ::write(gWakeWrite, "!", 1);
    errno = savedErrno;
}

extern "C" void onTermination(int signal, siginfo_t* info, void*) {
    // The terminal sends its signals from the kernel; kill() from a process
    // is SI_USER.
    if (signal == SIGQUIT && info != nullptr && info->si_code == SI_KERNEL) signal = SIGINT;
    if (gTermination == 0) gTermination = signal;
    wake();
}

extern "C" void onSuspend(int) {
    gSuspend = 1;
    wake();
}

extern "C" void onResize(int) {
    gResize = 1;
    wake();
}

extern "C" void onCrash(int signal) {
    if (gCrashRestoreArmed) {
        gRestoreModes->restore(TCSANOW);
        posix::writeAll(STDOUT_FILENO, std::string_view(gResetBytes, gResetLength));
    }
    // The handler was reset to the default on entry; this ends the process
    // with the signal's own action (and core dump).
    ::raise(signal);
}

}  // namespace

TerminalSignals::TerminalSignals() {
    if (gInstalled.exchange(true)) {
        throw std::logic_error("the terminal signal handlers are installed already");
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        gInstalled = false;
        throw std::system_error(errno, std::generic_category(), "cannot make the wake-up pipe");
    }
    gWakeRead = fds[0];
    gWakeWrite = fds[1];
    gTermination = 0;
    gResize = 0;
    gSuspend = 0;
    gCrashRestoreArmed = 0;

    // Left unwritten: its pages are only loaded if a crash handler runs.
    const std::size_t stackSize = std::max<std::size_t>(SIGSTKSZ, 64 * 1024);
    alternateStack_ = std::make_unique_for_overwrite<char[]>(stackSize);
    stack_t stack{};
    stack.ss_sp = alternateStack_.get();
    stack.ss_size = stackSize;
    ::sigaltstack(&stack, &previousStack_);

    for (std::size_t i = 0; i < kHandled.size(); ++i) {
        const int signal = kHandled[i];
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (isCrashSignal(signal)) {
            action.sa_handler = onCrash;
            action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
        } else if (isResizeSignal(signal) || signal == SIGTSTP) {
            action.sa_handler = signal == SIGTSTP ? onSuspend : onResize;
            action.sa_flags = SA_RESTART;
        } else {
            action.sa_sigaction = onTermination;
            action.sa_flags = SA_RESTART | SA_SIGINFO;
        }
        ::sigaction(signal, &action, &previous_[i]);
    }
}

TerminalSignals::~TerminalSignals() {
    gCrashRestoreArmed = 0;
    for (std::size_t i = 0; i < kHandled.size(); ++i) {
        ::sigaction(kHandled[i], &previous_[i], nullptr);
    }
    ::sigaltstack(&previousStack_, nullptr);
    ::close(gWakeRead);
    ::close(gWakeWrite);
    gWakeRead = -1;
    gWakeWrite = -1;
    gInstalled = false;
}

int TerminalSignals::wakeFd() const {
    return gWakeRead;
}

void TerminalSignals::drain() const {
    char buffer[64];
    while (::read(gWakeRead, buffer, sizeof buffer) > 0) {
    }
}

int TerminalSignals::terminationSignal() const {
    return gTermination;
}

bool TerminalSignals::takeResize() const {
    if (gResize == 0) return false;
    gResize = 0;
    return true;
}

bool TerminalSignals::takeSuspend() const {
    if (gSuspend == 0) return false;
    gSuspend = 0;
    return true;
}

void TerminalSignals::stopProcess() const {
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction own {};
    ::sigaction(SIGTSTP, &stop, &own);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &own, nullptr);
}

void TerminalSignals::armCrashRestore(const posix::TerminalModes& modes,
                                      std::string_view resetBytes) const {
    gCrashRestoreArmed = 0;
    gRestoreModes = &modes;
    gResetLength = std::min(resetBytes.size(), sizeof gResetBytes);
    std::memcpy(gResetBytes, resetBytes.data(), gResetLength);
    gCrashRestoreArmed = 1;
}

void TerminalSignals::disarmCrashRestore() const {
    gCrashRestoreArmed = 0;
}

}  // namespace telidx::terminal
