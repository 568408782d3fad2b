// Signals held back: one taken off again if it came meanwhile, or the
// termination signals delivered once they may be.
#include "posix/signal_block.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace telidx::posix {
namespace {

bool isPending(int signal) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, signal) == 1;
}

}  // namespace

ScopedSignalBlock::ScopedSignalBlock(int signal) : signal_(signal) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal_);
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask_);
    wasPending_ = isPending(signal_);
}

ScopedSignalBlock::~ScopedSignalBlock() {
    if (!wasPending_ && isPending(signal_)) {
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal_);
        const timespec noWait{0, 0};
        while (sigtimedwait(&only, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

TerminationSignalBlock::TerminationSignalBlock() {
    sigemptyset(&held_);
    for (const int signal : kTerminationSignals) sigaddset(&held_, signal);
    pthread_sigmask(SIG_BLOCK, &held_, &previousMask_);
}

TerminationSignalBlock::~TerminationSignalBlock() {
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

int TerminationSignalBlock::pendingTermination() const {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    for (const int signal : kTerminationSignals) {
        if (sigismember(&pending, signal) == 1 && sigismember(&previousMask_, signal) != 1) {
            return signal;
        }
    }
    return 0;
}

}  // namespace telidx::posix
