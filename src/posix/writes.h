// Writes of a whole buffer to a descriptor: the one loop that goes on after
// short writes and signals, for regular files, terminals, devices and pipes.
#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace telidx::posix {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline for poll(), never negative.
int millisecondsUntil(Clock::time_point deadline);

struct WriteResult {
    std::size_t written = 0;  // bytes the descriptor took
    // 0 when all of them were written, else why not (errno): EAGAIN for a
    // non-blocking descriptor that takes no more now, ETIMEDOUT for a
    // bounded write whose deadline passed.
    int error = 0;
    bool complete() const { return error == 0; }
};

// Writes as much of bytes as the descriptor takes without waiting, going on
// after short writes and EINTR; stops at the first error.
WriteResult writeAvailable(int fd, std::string_view bytes);

// All of bytes to a blocking descriptor; a write that takes nothing is EIO.
WriteResult writeAll(int fd, std::string_view bytes);

// All of bytes to a non-blocking descriptor, waiting for room in poll until
// deadline.
WriteResult writeAllUntil(int fd, std::string_view bytes, Clock::time_point deadline);

}  // namespace telidx::posix
