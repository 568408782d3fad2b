// The export's and import's standard streams behave as std::cout and
// std::cerr: what they write goes through the C library's standard files
// (in order with what the C library writes there), standard error flushes
// standard output before it is used and is written at once, standard
// output only when flushed; standard input is its descriptor, and the
// password is asked as given. Each case runs in a child whose standard
// output and error share one file, looked at as the case goes.
#include "telidx/command_streams.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "posix/descriptors.h"
#include "posix/writes.h"

namespace telidx::app {
namespace {

// look() gives what the shared file holds now.
using Steps =
    std::function<void(contacts::CommandIo& io, const std::function<std::string()>& look)>;

// What each look saw and what else the case noted, NUL-separated, through
// a pipe from the child.
class ChildRun {
  public:
    explicit ChildRun(const Steps& steps) {
        int results[2];
        if (::pipe(results) != 0) throw std::runtime_error("no pipe");
        posix::UniqueFd reader(results[0]);
        posix::UniqueFd writer(results[1]);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) throw std::runtime_error("no fork");
        if (child == 0) {
            reader.reset();
            runChild(writer.get(), steps);
        }
        writer.reset();
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader.get(), buffer, sizeof buffer)) > 0;)
            all.append(buffer, n);
        int status = 0;
        ::waitpid(child, &status, 0);
        exited_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos;
             start = end + 1) {
            notes_.push_back(all.substr(start, end - start));
        }
    }

    bool exited() const { return exited_; }
    const std::vector<std::string>& notes() const { return notes_; }

  private:
    [[noreturn]] static void runChild(int results, const Steps& steps) {
        char name[] = "/tmp/telidx-streams-XXXXXX";
        const int file = ::mkstemp(name);
        if (file < 0) ::_exit(10);
        ::unlink(name);
        if (::dup2(file, STDOUT_FILENO) < 0 || ::dup2(file, STDERR_FILENO) < 0) ::_exit(12);
        // As when standard output is a file or a pipe, whatever the test
        // run's own is.
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        const auto note = [results](const std::string& text) {
            if (!posix::writeAll(results, text).complete() ||
                !posix::writeAll(results, std::string_view("", 1)).complete())
                ::_exit(13);
        };
        const auto look = [file] {
            std::string held(static_cast<std::size_t>(::lseek(file, 0, SEEK_END)), '\0');
            if (::pread(file, held.data(), held.size(), 0) != static_cast<ssize_t>(held.size()))
                ::_exit(14);
            return held;
        };
        {
            CommandStreams streams([](std::string_view prompt) -> std::optional<std::string> {
                return "typed at " + std::string(prompt);
            });
            steps(streams.io(), [&] {
                std::string seen = look();
                note(seen);
                return seen;
            });
        }
        ::_exit(0);
    }

    bool exited_ = false;
    std::vector<std::string> notes_;
};

TEST(CommandStreamsTest, WriteAndFlushAsTheStandardStreams) {
    struct Case {
        const char* what;
        Steps steps;
        std::vector<std::string> looks;
    };
    const std::vector<Case> cases{
        {"standard output waits for a flush",
         [](contacts::CommandIo& io, const auto& look) {
             io.out << "later";
             look();
             io.out.flush();
             look();
         },
         {"", "later"}},
        {"standard error is written at once, even where the C library buffers it",
         [](contacts::CommandIo& io, const auto& look) {
             std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
             io.err << "now";
             look();
         },
         {"now"}},
        {"standard error flushes standard output first",
         [](contacts::CommandIo& io, const auto& look) {
             io.out << "to out, ";
             io.err << "to err";
             look();
         },
         {"to out, to err"}},
        {"the C library's standard output is the one underneath",
         [](contacts::CommandIo& io, const auto& look) {
             io.out << "a";
             std::fputs("b", stdout);
             io.out << "c" << std::flush;
             std::fflush(stdout);
             look();
         },
         {"abc"}},
    };
    for (const Case& c : cases) {
        const ChildRun run(c.steps);
        EXPECT_TRUE(run.exited()) << c.what;
        EXPECT_EQ(run.notes(), c.looks) << c.what;
    }
}

TEST(CommandStreamsTest, ReadStandardInputAndAskThePasswordAsGiven) {
    CommandStreams streams([](std::string_view prompt) -> std::optional<std::string> {
        return "typed at " + std::string(prompt);
    });
    EXPECT_EQ(streams.io().in, STDIN_FILENO);
    EXPECT_EQ(streams.io().askPassword("Password: "), "typed at Password: ");
    EXPECT_EQ(streams.io().directory, ".");
}

}  // namespace
}  // namespace telidx::app
