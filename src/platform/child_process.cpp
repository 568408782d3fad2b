// Runs a program with its input through a pipe, fed as the caller goes.
// Every wait blocks in poll: on the input pipe for room, on a process
// descriptor (pidfd) for the end, and always on the program's outputs, which
// are read as they come so that a program that writes much never blocks on
// them. SIGPIPE is held back while the pipe is written, so a program that
// stops reading costs an EPIPE, never the caller's life.
#include "platform/child_process.h"

#include "platform/failure.h"
#include "posix/signal_block.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>

extern char** environ;

namespace telidx::platform {
namespace fs = std::filesystem;

namespace {

// Kernels without process descriptors: the end of a program is looked for
// in steps of this length.
constexpr int kReapStepMilliseconds = 20;

// Directories usually carry the execute bit too, so access() alone would accept them; stat follows
// symbolic links, so a link to a program counts.
bool isExecutableFile(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

struct Pipe {
    posix::UniqueFd readEnd;
    posix::UniqueFd writeEnd;
};

Pipe makePipe() {
    int ends[2];
    // Close-on-exec keeps these descriptors out of every program started. A child that inherited
    // the write end of its own input would never see that input end. The copies made by dup2 in
    // SpawnSetup::prepare lose the flag and so stay open in the child.
    if (::pipe2(ends, O_CLOEXEC) != 0) failWithErrno(errno);
    return {posix::UniqueFd(ends[0]), posix::UniqueFd(ends[1])};
}

// Used on the caller's ends only. The two ends of a pipe have separate status flags, so the
// child's ends still block as programs expect.
void makeNonBlocking(const posix::UniqueFd& fd) {
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK);
}

// Owns the two posix_spawn objects from init to destroy, so they are released also when start()
// throws. Copying is ruled out because a copy would destroy them twice.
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

    void prepare(int inputFd, int outputFd, int errorFd) {
        posix_spawn_file_actions_adddup2(&actions_, inputFd, STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions_, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions_, errorFd, STDERR_FILENO);
        // Signals the caller holds back or ignores are the child's own again.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // Ignored signals, unlike handled ones, stay ignored across exec, so they must be set back
        // to default by name.
        for (const int signal : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) {
            sigaddset(&defaults, signal);
        }
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
        // Group 0 makes the child leader of a new group whose number is its own pid. killAndReap
        // relies on this when it signals -pid_.
        posix_spawnattr_setpgroup(&attributes_, 0);
        // Without its flag here, each attribute set above would be ignored.
        posix_spawnattr_setflags(
            &attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

  private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Without a "=", find gives npos and the whole text is the name.
std::string_view nameOf(std::string_view assignment) {
    return assignment.substr(0, assignment.find('='));
}

// The caller's environment with the command's own settings over it.
std::vector<std::string> environmentFor(const Command& command) {
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view name = nameOf(*entry);
        // The caller's value is left out rather than overridden later, because a program that
        // finds a name twice may take the first. With the setting "LANG=C", an inherited
        // "LANG=de_DE" is dropped and "LANG=C" is appended below.
        const bool replaced =
            std::any_of(command.environment.begin(), command.environment.end(),
                        [&](const std::string& setting) { return nameOf(setting) == name; });
        if (!replaced) environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), command.environment.begin(), command.environment.end());
    return environment;
}

// argv or envp for posix_spawn: pointers into texts that outlive it.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    // Both argv and envp end at a null pointer. The texts must not be changed or moved while the
    // pointers are in use.
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::optional<fs::path> findExecutable(std::string_view command) {
    if (command.empty()) return std::nullopt;
    if (command.find('/') != std::string_view::npos) {
        if (isExecutableFile(fs::path(command))) return fs::path(command);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    // The fixed list serves only when PATH is unset. A PATH that is set but empty is one empty
    // directory, which means the current one.
    std::string_view directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = directories.find(':');
        // Without a colon the rest of the list is the last directory. "/usr/bin::/bin" is tried as
        // "/usr/bin", "." and "/bin", in that order.
        const std::string_view directory = directories.substr(0, colon);
        const fs::path candidate = fs::path(directory.empty() ? "." : directory) / command;
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        directories.remove_prefix(colon + 1);
    }
}

// The child has not been waited for yet, so the pid still belongs to it. If the call fails, the
// descriptor is left invalid and waitFor falls back to short steps.
RunningProgram::Child::Child(pid_t pid)
    : pid_(pid), processFd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}

// The source is left with pid -1, so its destructor does not kill the child that has moved here.
RunningProgram::Child::Child(Child&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), processFd_(std::move(other.processFd_)) {}

RunningProgram::Child& RunningProgram::Child::operator=(Child&& other) noexcept {
    if (this != &other) {
        killAndReap();
        pid_ = std::exchange(other.pid_, -1);
        processFd_ = std::move(other.processFd_);
    }
    return *this;
}

void RunningProgram::Child::killAndReap() noexcept {
    // Makes repeated calls harmless, and keeps -1 away from kill(), where it would mean every
    // process the caller may signal.
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    // The wait has no time limit but follows a SIGKILL. It is repeated after an interruption, or
    // the child would stay a zombie.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    processFd_.reset();
}

// Gives nullopt both while the child runs and when there is none, so finish() asks running()
// first.
std::optional<int> RunningProgram::Child::tryReap() {
    if (pid_ <= 0) return std::nullopt;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == 0) return std::nullopt;
    // Forgotten before a failure is thrown: once reaped, the number may go to another process,
    // which the destructor must not signal.
    pid_ = -1;
    processFd_.reset();
    if (done < 0) failWithErrno(errno);
    return status;
}

void RunningProgram::KeptOutput::readSome() {
    if (!pipe.valid()) return;
    std::array<char, 65536> buffer;
    const ssize_t got = ::read(pipe.get(), buffer.data(), buffer.size());
    if (got > 0) {
        // With 500 bytes kept and 300 read, room is 12 and the other 288 are dropped. Reading goes
        // on when room is 0, so the pipe keeps draining.
        const std::size_t room = kKeptOutputBytes - std::min(text.size(), kKeptOutputBytes);
        text.append(buffer.data(), std::min(room, static_cast<std::size_t>(got)));
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        // End of output or a real error closes the pipe; EAGAIN and EINTR leave it open for a
        // later read.
        pipe.reset();
    }
}

RunningProgram::RunningProgram(Child child, posix::UniqueFd input, posix::UniqueFd output,
                               posix::UniqueFd errors)
    : child_(std::move(child)),
      input_(std::move(input)),
      output_{std::move(output), {}},
      errors_{std::move(errors), {}} {}

RunningProgram RunningProgram::start(const Command& command) {
    Pipe input = makePipe();
    Pipe output = makePipe();
    Pipe errors = makePipe();
    // A copy, because posix_spawn takes pointers to non-const characters. Both this and
    // environment must live until the spawn below.
    std::vector<std::string> arguments = command.arguments;
    std::vector<std::string> environment = environmentFor(command);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);

    SpawnSetup setup;
    setup.prepare(input.readEnd.get(), output.writeEnd.get(), errors.writeEnd.get());
    pid_t pid = 0;
    const int spawnError = ::posix_spawn(&pid, command.program.c_str(), setup.actions(),
                                         setup.attributes(), argv.data(), envp.data());
    // posix_spawn returns its error number instead of setting errno.
    if (spawnError != 0) failWithErrno(spawnError);
    for (const posix::UniqueFd* ours : {&input.writeEnd, &output.readEnd, &errors.readEnd}) {
        makeNonBlocking(*ours);
    }
    // The child's ends stay in the local pipes and close on return. If the caller kept them, its
    // reads would never see the outputs end, and a write to a program that closed its input would
    // never give EPIPE.
    return RunningProgram(Child(pid), std::move(input.writeEnd), std::move(output.readEnd),
                          std::move(errors.readEnd));
}

// True means only that the caller should look again: room, an end, some output, an interruption or
// a finished step all give it. Callers therefore loop and repeat their own test.
bool RunningProgram::waitFor(Awaited awaited, posix::Clock::time_point deadline) {
    int left = posix::millisecondsUntil(deadline);
    if (left == 0) return false;
    std::array<pollfd, 3> entries{};
    std::size_t count = 0;
    if (awaited == Awaited::InputRoom) {
        entries[count++] = {input_.get(), POLLOUT, 0};
    } else if (child_.processFd().valid()) {
        entries[count++] = {child_.processFd().get(), POLLIN, 0};
    } else {
        // Nothing in poll reports the child's end here, so the wait is cut to 20 ms and finish()
        // tries tryReap() again after it.
        left = std::min(left, kReapStepMilliseconds);
    }
    const std::size_t firstOutput = count;
    for (const KeptOutput* kept : {&output_, &errors_}) {
        // An invalid descriptor is left out by poll.
        entries[count++] = {kept->pipe.valid() ? kept->pipe.get() : -1, POLLIN, 0};
    }
    const int ready = ::poll(entries.data(), count, left);
    if (ready < 0 && errno != EINTR) failWithErrno(errno);
    // A poll that ran out of time is no failure yet; once no time is left, the next call returns
    // false at the top.
    if (ready <= 0) return true;
    // Any event counts, not just POLLIN: a closed pipe may report only a hang-up, and unless it is
    // read and closed, poll would return at once every time.
    if (entries[firstOutput].revents != 0) output_.readSome();
    if (entries[firstOutput + 1].revents != 0) errors_.readSome();
    return true;
}

InputResult RunningProgram::write(std::string_view bytes, posix::Clock::time_point deadline) {
    if (!input_.valid()) return InputResult::Refused;
    const posix::ScopedSignalBlock brokenPipe(SIGPIPE);
    for (;;) {
        const posix::WriteResult step = posix::writeAvailable(input_.get(), bytes);
        // Drops what was taken, so that the next round goes on where this one stopped.
        bytes.remove_prefix(step.written);
        if (step.complete()) return InputResult::Taken;
        if (step.error == EPIPE) {
            // Remembered for finish(), which must not report a plain success when input was left
            // over.
            inputRefused_ = true;
            input_.reset();
            return InputResult::Refused;
        }
        if (step.error != EAGAIN) failWithErrno(step.error);
        // The input stays open on a timeout, so the caller can still cancel() before the program
        // sees its end.
        if (!waitFor(Awaited::InputRoom, deadline)) return InputResult::TimedOut;
    }
}

RunResult RunningProgram::finish(posix::Clock::time_point deadline) {
    input_.reset();
    // With no child left, as after cancel(), tryReap() would give nullopt each time and the loop
    // would run to the deadline. It is reported as killed instead.
    if (!child_.running()) return {RunOutcome::Signalled, SIGKILL, {}, {}};
    for (;;) {
        // Asked before the deadline is looked at, so a program that has already ended gives its
        // real status even when time is up.
        if (const std::optional<int> status = child_.tryReap()) {
            // What it wrote just before it ended is still in the pipes.
            for (KeptOutput* kept : {&output_, &errors_}) {
                while (kept->pipe.valid() && kept->text.size() < kKeptOutputBytes) {
                    const std::size_t before = kept->text.size();
                    kept->readSome();
                    // No growth means the pipe is empty for now, at its end or failed. Waiting for
                    // its end could hang, since a process the program left behind may keep it
                    // open.
                    if (kept->text.size() == before) break;
                }
            }
            RunResult result;
            if (WIFSIGNALED(*status)) {
                result = {RunOutcome::Signalled, WTERMSIG(*status), {}, {}};
            } else if (inputRefused_ && WEXITSTATUS(*status) == 0) {
                // Only exit status 0 is replaced. A failing status is passed on as Exited, since
                // it says more than the refused input.
                result = {RunOutcome::InputRefused, 0, {}, {}};
            } else {
                result = {RunOutcome::Exited, WEXITSTATUS(*status), {}, {}};
            }
            result.outputText = std::move(output_.text);
            result.errorText = std::move(errors_.text);
            return result;
        }
        if (!waitFor(Awaited::End, deadline)) {
            child_.killAndReap();
            return {RunOutcome::TimedOut, 0, std::move(output_.text), std::move(errors_.text)};
        }
    }
}

void RunningProgram::cancel() noexcept {
    // Also run by the destructor after finish() or an earlier cancel(), when there is no child and
    // this does nothing.
    child_.killAndReap();
    input_.reset();
    output_.pipe.reset();
    errors_.pipe.reset();
}

RunResult runWithInput(const Command& command, std::string_view input,
                       posix::Clock::time_point deadline) {
    RunningProgram program = RunningProgram::start(command);
    // Only a timeout ends the run here. After Refused, finish() still collects the exit status and
    // the error text, within what is left of the same deadline.
    if (program.write(input, deadline) == InputResult::TimedOut) {
        program.cancel();
        return {RunOutcome::TimedOut, 0, {}, {}};
    }
    return program.finish(deadline);
}

}  // namespace telidx::platform
