// Whole writes, unbounded and bounded.
#include "posix/writes.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace telidx::posix {

int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

WriteResult writeAvailable(int fd, std::string_view bytes) {
    WriteResult result;
    while (result.written < bytes.size()) {
        const std::string_view rest = bytes.substr(result.written);
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written > 0) {
            result.written += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            // Nothing taken and no reason given: the descriptor is full.
            result.error = written < 0 ? errno : EAGAIN;
            break;
        }
    }
    return result;
}

WriteResult writeAll(int fd, std::string_view bytes) {
    WriteResult result = writeAvailable(fd, bytes);
    if (result.error == EAGAIN) result.error = EIO;
    return result;
}

WriteResult writeAllUntil(int fd, std::string_view bytes, Clock::time_point deadline) {
    // A driver without poll support reports "ready" while its write still
    // says EAGAIN; such rounds sleep briefly instead of spinning.
    constexpr auto kRetryPause = std::chrono::milliseconds(20);
    bool pollSaidReady = false;
    bool errorSeen = false;
    WriteResult result;
    for (;;) {
        const WriteResult step = writeAvailable(fd, bytes.substr(result.written));
        result.written += step.written;
        if (step.written > 0) pollSaidReady = false;
        if (step.error != EAGAIN) {
            result.error = step.error;
            return result;
        }
        const int left = millisecondsUntil(deadline);
        if (left == 0) {
            result.error = ETIMEDOUT;
            return result;
        }
        if (pollSaidReady) {
            std::this_thread::sleep_for(
                std::min<std::chrono::milliseconds>(kRetryPause, std::chrono::milliseconds(left)));
        }
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready < 0 && errno != EINTR) {
            result.error = errno;
            return result;
        }
        if (ready > 0 && (entry.revents & POLLNVAL)) {
            result.error = EBADF;
            return result;
        }
        // An error condition is left to the next write, which names it
        // (EPIPE for a pipe nobody reads); one that keeps saying EAGAIN is EIO.
        if (ready > 0 && (entry.revents & POLLERR) && !(entry.revents & POLLOUT)) {
            if (errorSeen) {
                result.error = EIO;
                return result;
            }
            errorSeen = true;
            continue;
        }
        pollSaidReady = ready > 0;
    }
}

}  // namespace telidx::posix
