// Owned descriptors: a file descriptor and an open directory stream, closed
// when their value goes.
#pragma once

#include <memory>
#include <utility>

#include <dirent.h>

namespace telidx::posix {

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

struct DirectoryCloser {
    void operator()(DIR* directory) const noexcept { ::closedir(directory); }
};
// An open directory stream; empty when opendir failed (errno tells why).
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;
DirectoryHandle openDirectory(const char* path);

}  // namespace telidx::posix
