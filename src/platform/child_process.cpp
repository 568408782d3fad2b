// Runs a program with its input through a pipe and a bounded wait. The wait
// blocks in poll on a process descriptor (pidfd); SIGPIPE is held back
// while the pipe is written, so a program that stops reading costs an EPIPE,
// never the caller's life.
#include "platform/child_process.h"

#include "platform/failure.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

extern char** environ;

namespace telidx::platform::posix {
namespace fs = std::filesystem;

namespace {

bool isExecutableFile(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A started child: killed with its group and reaped unless waited for.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) killAndReap();
    }

    pid_t pid() const { return pid_; }

    void killAndReap() {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap();
    }

    int reap() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }

    // The exit status once the child has ended by deadline, else nullopt.
    std::optional<int> waitUntil(Clock::time_point deadline) {
        const UniqueFd processFd(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
        for (;;) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return status;
            }
            if (done < 0 && errno != EINTR) failWithErrno(errno);
            const int left = millisecondsUntil(deadline);
            if (left == 0) return std::nullopt;
            if (processFd.valid()) {
                pollfd entry{processFd.get(), POLLIN, 0};
                ::poll(&entry, 1, left);
            } else {
                // Kernels without process descriptors: sleep in short steps.
                std::this_thread::sleep_for(
                    std::min(std::chrono::milliseconds(left), std::chrono::milliseconds(20)));
            }
        }
    }

  private:
    pid_t pid_;
};

class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }

    void prepare(int inputFd, int errorFd) {
        posix_spawn_file_actions_adddup2(&actions_, inputFd, STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions_, errorFd, STDERR_FILENO);
        // Signals the caller holds back or ignores are the child's own again.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGXFSZ);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGHUP);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(
            &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

RunResult resultOf(int status) {
    if (WIFSIGNALED(status)) return {RunOutcome::Signalled, WTERMSIG(status), {}};
    return {RunOutcome::Exited, WEXITSTATUS(status), {}};
}

// What a program left on its standard error: kept in an anonymous file, so
// that a program writing much never blocks on a pipe nobody reads.
constexpr std::size_t kErrorTextLimit = 512;

std::string readErrorText(int fd) {
    std::string text(kErrorTextLimit, '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

}  // namespace

std::optional<fs::path> findExecutable(std::string_view command) {
    if (command.empty()) return std::nullopt;
    if (command.find('/') != std::string_view::npos) {
        if (isExecutableFile(fs::path(command))) return fs::path(command);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = directories.find(':');
        const std::string_view directory = directories.substr(0, colon);
        const fs::path candidate = fs::path(directory.empty() ? "." : directory) / command;
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        directories.remove_prefix(colon + 1);
    }
}

RunResult runWithInput(const fs::path& program, const std::vector<std::string>& arguments,
                       std::string_view input, Clock::time_point deadline) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) failWithErrno(errno);
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);

    std::vector<char*> argv;
    std::vector<std::string> argumentCopies = arguments;
    for (std::string& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    UniqueFd errors(::memfd_create("spooler-errors", MFD_CLOEXEC));
    if (!errors.valid()) failWithErrno(errno);

    SpawnSetup setup;
    setup.prepare(readEnd.get(), errors.get());
    pid_t pid = 0;
    const int spawnError = ::posix_spawn(&pid, program.c_str(), setup.actions(), setup.attributes(),
                                         argv.data(), environ);
    if (spawnError != 0) failWithErrno(spawnError);
    Child child(pid);
    readEnd.reset();

    bool inputRefused = false;
    {
        const ScopedSignalBlock brokenPipe(SIGPIPE);
        ::fcntl(writeEnd.get(), F_SETFL, O_NONBLOCK);
        try {
            if (writeAllUntil(writeEnd.get(), input, deadline) == WriteResult::TimedOut) {
                child.killAndReap();
                return {RunOutcome::TimedOut, 0, {}};
            }
        } catch (const Failure& error) {
            if (error.errorNumber() != EPIPE) throw;
            inputRefused = true;
        }
    }
    writeEnd.reset();

    const auto status = child.waitUntil(deadline);
    if (!status) {
        child.killAndReap();
        return {RunOutcome::TimedOut, 0, {}};
    }
    RunResult result = resultOf(*status);
    if (inputRefused && result.outcome == RunOutcome::Exited && result.status == 0) {
        return {RunOutcome::InputRefused, 0, {}};
    }
    result.errorText = readErrorText(errors.get());
    return result;
}

}  // namespace telidx::platform::posix
