// Owned descriptors, scoped signal blocks and bounded writes.
#include "platform/posix.h"

#include "platform/failure.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <thread>

namespace telidx::platform::posix {

// Closes the held descriptor before storing the new one, and a negative number means nothing is
// held. Passing the number already held would close it and keep a dead number.
void UniqueFd::reset(int fd) noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

DirectoryHandle openDirectory(const char* path) {
    return DirectoryHandle(::opendir(path));
}

namespace {

bool isPending(int signal) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, signal) == 1;
}

}  // namespace

// The signal is blocked before the pending set is read, so one that arrives in between stays
// pending instead of being delivered.
ScopedSignalBlock::ScopedSignalBlock(int signal) : signal_(signal) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal_);
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask_);
    wasPending_ = isPending(signal_);
}

ScopedSignalBlock::~ScopedSignalBlock() {
    // A signal already pending at construction was not raised by the guarded code, so it is left
    // for whoever had it blocked.
    if (!wasPending_ && isPending(signal_)) {
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal_);
        // With a zero timeout, sigtimedwait returns at once even if the signal has meanwhile been
        // taken elsewhere.
        const timespec noWait{0, 0};
        while (sigtimedwait(&only, nullptr, &noWait) < 0 && errno == EINTR) {
        }
    }
    // Comes last: restoring the mask earlier could deliver the signal before it is taken off.
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

int millisecondsUntil(Clock::time_point deadline) {
    // Rounds up, so 0.3 ms left gives 1 and 0 means the deadline has been reached.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

WriteResult writeAllUntil(int fd, std::string_view bytes, Clock::time_point deadline) {
    // A driver without poll support reports "ready" while its write still
    // says EAGAIN; such rounds sleep briefly instead of spinning.
    constexpr auto kRetryPause = std::chrono::milliseconds(20);
    bool pollSaidReady = false;
    bool errorSeen = false;
    // The write comes before the deadline check, so even an expired deadline allows one attempt.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            pollSaidReady = false;
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) failWithErrno(errno);
        // Reached on EAGAIN and also when write returns 0; both wait for the descriptor.
        const int left = millisecondsUntil(deadline);
        if (left == 0) return WriteResult::TimedOut;
        if (pollSaidReady) {
            std::this_thread::sleep_for(
                std::min<std::chrono::milliseconds>(kRetryPause, std::chrono::milliseconds(left)));
        }
        pollfd entry{fd, POLLOUT, 0};
        // The time left is computed afresh because the pause above may have used some of it.
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR) failWithErrno(errno);
        if (ready > 0 && (entry.revents & POLLNVAL)) failWithErrno(EBADF);
        // An error condition is left to the next write, which names it
        // (EPIPE for a pipe nobody reads); one that keeps saying EAGAIN is EIO.
        if (ready > 0 && (entry.revents & POLLERR) && !(entry.revents & POLLOUT)) {
            if (errorSeen) failWithErrno(EIO);
            errorSeen = true;
            continue;
        }
        // A poll that timed out or was interrupted clears the flag, so the next round polls
        // without pausing first.
        pollSaidReady = ready > 0;
    }
    return WriteResult::Done;
}

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            failWithErrno(errno);
        }
        // A zero return for a non-empty buffer makes no progress and would otherwise loop forever.
        if (written == 0) failWithErrno(EIO);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace telidx::platform::posix
