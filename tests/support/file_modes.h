// The umask, modes and owners of files, for tests of who may read what the
// programs write.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace telidx::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

inline bool isRoot() {
    return ::geteuid() == 0;
}

// The permission bits of the entry itself (a link is not followed); 0 when
// there is none.
inline mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets the umask while alive.
class ScopedUmask {
  public:
    explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
    ~ScopedUmask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

}  // namespace telidx::testing
