// Measures the real telidx program in a pseudo-terminal of 80 x 25: the time
// from start to the finished title screen (in an ordinary directory and in
// one of 10,000 files), the CPU it uses while it waits in the main menu, and
// the bytes it writes to the terminal for one Down key there. Prints the
// figures next to their targets; asserts nothing.
//
//   terminal_bench [--idle-seconds N] [--runs N]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace telidx::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Output that stops for this long counts as finished.
constexpr auto kQuiet = std::chrono::milliseconds(50);
constexpr auto kGiveUp = std::chrono::seconds(10);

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

void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void prepareDirectory(const fs::path& directory, int extraFiles) {
    writeFile(directory / "PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    for (int i = 0; i < extraFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.TXT", i);
        writeFile(directory / name, "");
    }
}

// The program on the master side of a pseudo-terminal; ended and reaped
// when the value goes.
class PtyProgram {
  public:
    PtyProgram(const std::string& program, const fs::path& directory) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        start_ = Clock::now();
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ < 0) throw std::runtime_error("forkpty failed");
        if (pid_ == 0) {
            if (::chdir(directory.c_str()) != 0) ::_exit(126);
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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

// CPU time of a running process in seconds, from the scheduler's own count
// in nanoseconds where there is one.
double cpuSeconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long runNanoseconds = 0;
    if (schedstat >> runNanoseconds) return static_cast<double>(runNanoseconds) / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::vector<std::string> fields;
    std::string field;
    for (char c : line.substr(close + 2)) {
        if (c == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // utime and stime are the 14th and 15th fields, 12th and 13th after ')'.
    if (fields.size() < 13) return 0;
    const double ticks = std::stod(fields[11]) + std::stod(fields[12]);
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

constexpr std::string_view kTitleDone = "CONTINUE...";
constexpr std::string_view kMenuDone = "PHONE BOOK PROGRAM";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kUp = "\x1b[A";

struct Summary {
    double median;
    double min;
    double max;
};

Summary summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

std::optional<Summary> startupTimes(const std::string& program, int extraFiles, int runs) {
    TempDirectory directory;
    prepareDirectory(directory.path(), extraFiles);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        PtyProgram telidx(program, directory.path());
        if (!telidx.readUntilQuietAfter(kTitleDone)) return std::nullopt;
        times.push_back(Milliseconds(telidx.lastOutput() - telidx.started()).count());
    }
    return summarise(times);
}

void printStartup(const char* what, const std::optional<Summary>& s, int runs, int target) {
    if (!s) {
        std::printf("%-52s no title screen within %lld s\n", what,
                    static_cast<long long>(kGiveUp.count()));
        return;
    }
    std::printf("%-52s median %6.2f ms (min %.2f, max %.2f; %d runs)   target < %d ms\n", what,
                s->median, s->min, s->max, runs, target);
}

int run(int argc, char** argv) {
    double idleSeconds = 10;
    int runs = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--idle-seconds") idleSeconds = std::atof(argv[i + 1]);
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::string program = TELIDX_BIN;
    std::printf("telidx: %s\n", program.c_str());

    printStartup("start-up to the finished title screen:", startupTimes(program, 0, runs), runs,
                 20);
    printStartup("start-up, 10,000 files in the directory:", startupTimes(program, 10000, runs),
                 runs, 40);
    // A directory of 100,000 files must cost no more than one of 10,000.
    printStartup("start-up, 100,000 files in the directory:",
                 startupTimes(program, 100000, std::max(1, runs / 4)), std::max(1, runs / 4), 40);

    TempDirectory directory;
    prepareDirectory(directory.path(), 0);
    PtyProgram telidx(program, directory.path());
    if (!telidx.readUntilQuietAfter(kTitleDone)) {
        std::printf("no title screen within %lld s\n", static_cast<long long>(kGiveUp.count()));
        return 1;
    }
    const std::size_t mark = telidx.output().size();
    telidx.send(" ");
    if (!telidx.readUntilQuietAfter(kMenuDone, mark)) {
        std::printf("no main menu within %lld s\n", static_cast<long long>(kGiveUp.count()));
        return 1;
    }

    const double cpuBefore = cpuSeconds(telidx.pid());
    const auto idleStart = Clock::now();
    const std::size_t idleBytes = telidx.idle(idleSeconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double cpuUsed = cpuSeconds(telidx.pid()) - cpuBefore;
    // The CPU of the whole run so far shows that the reading moves at all.
    std::printf(
        "%-52s %.4f %% of a core (%.3f ms CPU in %.1f s, %zu bytes written; %.2f ms CPU since "
        "start)   target < 0.1 %%\n",
        "CPU while idle in the main menu:", 100.0 * cpuUsed / elapsed, cpuUsed * 1000.0, elapsed,
        idleBytes, cpuSeconds(telidx.pid()) * 1000.0);

    std::vector<double> downBytes;
    for (int i = 0; i < 5; ++i) {
        telidx.send(kDown);
        downBytes.push_back(static_cast<double>(telidx.readUntilQuiet()));
    }
    telidx.send(kUp);
    const std::size_t upBytes = telidx.readUntilQuiet();
    const Summary down = summarise(downBytes);
    std::printf("%-52s %.0f bytes (min %.0f, max %.0f over 5 keys; Up: %zu)   target <= 40\n",
                "bytes written for one Down key in the main menu:", down.median, down.min, down.max,
                upBytes);
    return 0;
}

}  // namespace
}  // namespace telidx::bench

int main(int argc, char** argv) {
    try {
        return telidx::bench::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "terminal_bench: %s\n", error.what());
        return 1;
    }
}
