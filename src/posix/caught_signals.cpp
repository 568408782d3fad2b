// Signals read from a signalfd while blocked, and the end of a process as a
// signal's default action.
#include "posix/caught_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <utility>

namespace telidx::posix {
namespace {

bool hasDefaultAction(int signal) {
    // A null new action only queries; with SA_SIGINFO set, sa_handler is not the field in use.
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_DFL;
}

}  // namespace

CaughtSignals::CaughtSignals(std::span<const int> signals) {
    sigset_t caught;
    sigemptyset(&caught);
    for (const int signal : signals) {
        if (hasDefaultAction(signal)) sigaddset(&caught, signal);
    }
    if (pthread_sigmask(SIG_BLOCK, &caught, &previousMask_) != 0) return;
    owner_ = true;
    // The signals are blocked before this, since an unblocked one would take its default action
    // instead of waiting here.
    fd_.reset(::signalfd(-1, &caught, SFD_CLOEXEC | SFD_NONBLOCK));
}

CaughtSignals::~CaughtSignals() {
    fd_.reset();
    if (owner_) pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

// Clearing the source's owner_ leaves one destructor to put the mask back.
CaughtSignals::CaughtSignals(CaughtSignals&& other) noexcept
    : fd_(std::move(other.fd_)),
      previousMask_(other.previousMask_),
      owner_(std::exchange(other.owner_, false)) {}

int CaughtSignals::take() const {
    signalfd_siginfo info{};
    // With nothing pending the non-blocking read fails, giving 0; a full read consumes one signal.
    if (!fd_.valid() || ::read(fd_.get(), &info, sizeof info) != sizeof info) return 0;
    return static_cast<int>(info.ssi_signo);
}

void endAsSignal(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // Comes after the default action is set, or a pending signal would reach the old handler;
    // still blocked, raise would not end the process.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace telidx::posix
