// Private helpers of the platform services: an owned file descriptor, a
// scoped block of one signal, and bounded writes to descriptors that may
// not take their bytes (devices, pipes).
#pragma once

#include <chrono>
#include <csignal>
#include <memory>
#include <string_view>
#include <utility>

#include <dirent.h>

namespace telidx::platform::posix {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) noexcept;

  private:
    int fd_ = -1;
};

// Holds back one signal for the calling thread while alive. If the signal
// was raised meanwhile (SIGPIPE from a pipe write, SIGXFSZ from a write past
// the file-size limit), it is taken off again instead of being delivered:
// the write then reports EPIPE or EFBIG like any other error.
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

struct DirectoryCloser {
    void operator()(DIR* directory) const noexcept { ::closedir(directory); }
};
// An open directory stream; empty when opendir failed (errno tells why).
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;
DirectoryHandle openDirectory(const char* path);

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline for poll(), never negative.
int millisecondsUntil(Clock::time_point deadline);

enum class WriteResult { Done, TimedOut };

// Writes all of bytes to a non-blocking descriptor, waiting for it in poll
// until deadline. Throws Failure for a write error (its errno kept).
WriteResult writeAllUntil(int fd, std::string_view bytes, Clock::time_point deadline);

// Writes all of bytes to a blocking descriptor (a regular file), going on
// after short writes. Throws Failure for a write error.
void writeAll(int fd, std::string_view bytes);

}  // namespace telidx::platform::posix
