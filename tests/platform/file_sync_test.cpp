// A write reaches the disk before the name points at it: the bytes are
// synced under the temporary name, then the name is given, then the folder
// that holds the name is synced. After a power loss the file is then the old
// one or the new one, never an empty or half-written one. The order is seen
// by this binary's own fsync, renameat, renameat2 and linkat, which note
// each call (with the paths behind its descriptors) while a trace runs and
// pass it on to the C library's, as a program may replace them.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The calls noted while a trace runs, with paths relative to its folder and
// a temporary file (a hidden name in the folder) as "<temporary>".
class CallTrace {
  public:
    static CallTrace& instance() {
        static CallTrace trace;
        return trace;
    }

    void start(const fs::path& folder) {
        const std::lock_guard<std::mutex> lock(mutex_);
        folder_ = fs::canonical(folder);
        calls_.clear();
        running_ = true;
    }
    std::vector<std::string> stop() {
        const std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
        return std::move(calls_);
    }

    void noteSync(int fd) { note("fsync " + shown(pathOf(fd))); }
    void noteNaming(std::string_view what, int fromFolder, const char* from, int toFolder,
                    const char* to) {
        note(std::string(what) + " " + shown(pathOf(fromFolder) / from) + " " +
             shown(pathOf(toFolder) / to));
    }

  private:
    static fs::path pathOf(int fd) {
        if (fd == AT_FDCWD) return fs::current_path();
        std::array<char, 4096> target{};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
        return length < 0 ? fs::path("(unknown descriptor)") : fs::path(target.data());
    }

    std::string shown(const fs::path& path) const {
        if (path == folder_) return ".";
        if (path.parent_path() != folder_) return path.string();
        const std::string name = path.filename().string();
        return name.starts_with(".") ? "<temporary>" : name;
    }

    void note(std::string call) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (running_) calls_.push_back(std::move(call));
    }

    std::mutex mutex_;
    bool running_ = false;
    fs::path folder_;
    std::vector<std::string> calls_;
};

// The C library's own function of that name.
template <typename Function>
Function* next(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
    CallTrace::instance().noteSync(fd);
    static auto* const real = next<int(int)>("fsync");
    return real(fd);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    CallTrace::instance().noteNaming("rename", fromFolder, from, toFolder, to);
    static auto* const real = next<int(int, const char*, int, const char*)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) {
    CallTrace::instance().noteNaming(flags & RENAME_NOREPLACE ? "rename-new" : "rename", fromFolder,
                                     from, toFolder, to);
    static auto* const real =
        next<int(int, const char*, int, const char*, unsigned int)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    CallTrace::instance().noteNaming("link", fromFolder, from, toFolder, to);
    static auto* const real = next<int(int, const char*, int, const char*, int)>("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

namespace telidx::platform {
namespace {

using testing::TempDir;

TEST(FileSync, TheBytesAreSyncedBeforeTheNameAndTheFolderAfterIt) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> before;
        std::function<void(const Directory&)> write;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> replaced{"fsync <temporary>", "rename <temporary> BOOK.FON",
                                            "fsync ."};
    const std::vector<Case> cases{
        {"a new file", [](const TempDir&) {},
         [](const Directory& d) { d.replace("BOOK.FON", "new\r\n"); }, replaced},
        {"a file replaced", [](const TempDir& dir) { dir.write("BOOK.FON", "old\r\n"); },
         [](const Directory& d) { d.replace("BOOK.FON", "new\r\n"); }, replaced},
        {"a file under a free name",
         [](const TempDir& dir) { dir.write("SAVED001.FON", "taken\r\n"); },
         [](const Directory& d) {
             const std::vector<std::string> names{"SAVED001.FON", "SAVED002.FON"};
             d.createUnderFreeName(names, "rescued\r\n", NewFileMode::OwnerOnly);
         },
         {"fsync <temporary>", "rename-new <temporary> SAVED002.FON", "fsync ."}},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        c.before(dir);
        const Directory directory(dir.path());
        CallTrace::instance().start(dir.path());
        c.write(directory);
        EXPECT_EQ(CallTrace::instance().stop(), c.calls) << c.what;
    }
}

}  // namespace
}  // namespace telidx::platform
