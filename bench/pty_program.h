// What the benchmarks share: a temporary directory, and a program run on the
// master side of an 80 x 25 pseudo-terminal whose output is read and timed.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telidx::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Output that stops for this long counts as finished.
inline constexpr auto kQuiet = std::chrono::milliseconds(50);
inline constexpr auto kGiveUp = std::chrono::seconds(10);

class TempDirectory {
  public:
    TempDirectory() {
        std::string pattern = (fs::temp_directory_path() / "telidx-bench.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

inline void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// How a program is started: its path, the directory it runs in and the
// variables it gets besides TERM=term and LC_ALL=C.UTF-8.
struct Launch {
    std::string program;
    fs::path directory;
    std::string term;
    std::vector<std::pair<std::string, std::string>> environment;
};

// The program on the master side of a pseudo-terminal; ended and reaped
// when the value goes.
class PtyProgram {
  public:
    explicit PtyProgram(const Launch& launch) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        // The environment is made before the fork: the child of a process
        // with threads may only make async-signal-safe calls.
        std::vector<std::string> variables{"TERM=" + launch.term, "LC_ALL=C.UTF-8"};
        for (const auto& [name, value] : launch.environment)
            variables.push_back(name + "=" + value);
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view text(*variable);
            const std::string_view name = text.substr(0, text.find('='));
            const bool given =
                std::any_of(variables.begin(), variables.end(), [&](const std::string& v) {
                    return std::string_view(v).substr(0, v.find('=')) == name;
                });
            if (!given) variables.emplace_back(text);
        }
        std::vector<char*> environment;
        for (std::string& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        std::string program = launch.program;
        std::array<char*, 2> arguments{program.data(), nullptr};
        start_ = Clock::now();
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty failed");
        if (pid_ == 0) {
            if (::chdir(launch.directory.c_str()) != 0) ::_exit(126);
            ::execve(program.c_str(), arguments.data(), environment.data());
            ::_exit(127);
        }
    }
    ~PtyProgram() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    pid_t pid() const { return pid_; }
    int master() const { return master_; }
    Clock::time_point started() const { return start_; }
    const std::string& output() const { return output_; }
    Clock::time_point lastOutput() const { return lastOutput_; }

    void send(std::string_view bytes) {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("cannot write to the terminal");
        }
    }

    // Reads what the program writes until `text` has appeared after `from`
    // and the output then stays quiet. Returns false on timeout.
    bool readUntilQuietAfter(std::string_view text, std::size_t from = 0) {
        const auto deadline = Clock::now() + kGiveUp;
        bool seen = output_.find(text, from) != std::string::npos;
        while (Clock::now() < deadline) {
            const auto wait = seen ? kQuiet
                                   : std::chrono::duration_cast<std::chrono::milliseconds>(
                                         deadline - Clock::now());
            if (!readOnce(static_cast<int>(wait.count()))) {
                if (seen) return true;
                continue;
            }
            if (!seen) seen = output_.find(text, from) != std::string::npos;
        }
        return false;
    }

    // Reads until the output has been quiet for kQuiet; the bytes read.
    std::size_t readUntilQuiet() {
        const std::size_t before = output_.size();
        while (readOnce(static_cast<int>(kQuiet.count()))) {
        }
        return output_.size() - before;
    }

    // Waits up to `patience` for output to start, then reads until it has
    // been quiet for kQuiet: one update of the screen. The bytes read; 0
    // when nothing came.
    std::size_t readBurst(std::chrono::milliseconds patience) {
        const std::size_t before = output_.size();
        if (!readOnce(static_cast<int>(patience.count()))) return 0;
        readUntilQuiet();
        return output_.size() - before;
    }

    // Waits up to `seconds`, reading whatever arrives; the bytes read.
    std::size_t idle(double seconds) {
        const std::size_t before = output_.size();
        const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(seconds));
        while (Clock::now() < end) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
            readOnce(static_cast<int>(std::max<long long>(left, 1)));
        }
        return output_.size() - before;
    }

  private:
    // One wait of at most timeoutMs; false when nothing arrived.
    bool readOnce(int timeoutMs) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, timeoutMs) <= 0) return false;
        char buffer[65536];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            // The program ended; nothing more will come.
            ::poll(nullptr, 0, timeoutMs);
            return false;
        }
        output_.append(buffer, static_cast<std::size_t>(n));
        lastOutput_ = Clock::now();
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    Clock::time_point start_;
    Clock::time_point lastOutput_;
    std::string output_;
};

}  // namespace telidx::bench
