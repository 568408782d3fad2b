// One signal held back for the calling thread while a value lives.
#pragma once

#include <csignal>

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

}  // namespace telidx::posix
