// Owned descriptors.
#include "posix/descriptors.h"

#include <unistd.h>

namespace telidx::posix {

void UniqueFd::reset(int fd) noexcept {
    // A negative descriptor owns nothing, so only a held one is closed before replacement.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

DirectoryHandle openDirectory(const char* path) {
    return DirectoryHandle(::opendir(path));
}

}  // namespace telidx::posix
