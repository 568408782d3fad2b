// The import's time and peak memory on vCard files of 100, 10,000 and
// 100,000 contacts, beside another address book program converting the
// same files (abook --convert). Prints the figures; asserts nothing.
//
//   import_bench [--telidx PATH] [--other PATH] [--runs N]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What timed() measures for one child. After median() the fields no longer belong to one run: the
// peak is the largest of all runs, the rest are the middle run's.
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    long peakKilobytes = 0;
    int status = -1;
};

// One run of a program in a directory: its wall time, its peak resident
// memory (the kernel's ru_maxrss of the child) and its exit status.
Run timed(const fs::path& directory, const std::vector<std::string>& arguments) {
    // The clock starts before the fork, so the wall time includes process creation and exec as
    // well as the program's own work.
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // The child leaves by _exit, which does not flush the stdio buffers copied from the
        // parent; exit would print pending table rows twice.
        if (chdir(directory.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        // The pointers borrow from arguments, which outlives them here; execv wants a null after
        // the last one.
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        // A program that asks a question reads end of file instead of waiting at the keyboard.
        if (std::freopen("/dev/null", "r", stdin) == nullptr) _exit(127);
        // execv does not search PATH, and a relative program path is resolved from the directory
        // entered above.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 reports this child alone; getrusage for all children would keep the highest peak of
    // any earlier run.
    wait4(child, &status, 0, &usage);
    Run run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKilobytes = usage.ru_maxrss;
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A signal's number is added to 128, so SIGKILL shows as 137; 127 can mean that the child
    // never got as far as running the program.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// Invented people, as a phone exports them: name, two numbers, e-mail,
// address and a note, some letters beyond ASCII.
void writeCards(const fs::path& file, int count) {
    // The stream is closed on return, so the whole file is written before a timed run reads it.
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < count; ++i) {
        out << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kari Nordmann " << i << "\r\nN:Nordmann " << i
            << ";Kari;;;\r\nTEL;TYPE=CELL:+47 900 " << i << "\r\nTEL;TYPE=WORK:+47 22 " << i
            << "\r\nEMAIL;TYPE=INTERNET:kari" << i << "@example.no\r\nADR;TYPE=HOME:;;Storgata "
            << i << ";Tromsø;;9008;Norge\r\nNOTE:Met at the fair in Bodø\\, year " << i
            << "\r\nEND:VCARD\r\n";
    }
}

// Picks by wall time and needs at least one run. An even count takes the upper middle: of 4 runs,
// index 2, the third fastest.
Run median(std::vector<Run> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    Run middle = runs[runs.size() / 2];
    for (const Run& run : runs)
        middle.peakKilobytes = std::max(middle.peakKilobytes, run.peakKilobytes);
    return middle;
}

// The first match in PATH order wins. With "/usr/local/bin:/usr/bin" the colon is at 14, so 15
// characters are dropped before the second entry is tried. An unset PATH finds nothing.
std::optional<std::string> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        if (colon == std::string::npos) break;
        rest.erase(0, colon + 1);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    std::string telidx = TELIDX_BIN;
    std::optional<std::string> other = onPath("abook");
    int runs = 3;
    // Options come in pairs: a last one without a value is ignored, an unknown one is skipped with
    // its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--telidx") telidx = argv[i + 1];
        if (option == "--other") other = argv[i + 1];
        // atoi gives 0 for text that is no number; the minimum of 1 keeps median() from an empty
        // list.
        if (option == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }
    // mkdtemp writes the name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/telidx-import-bench.XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) return 1;
    const fs::path directory = made;
    std::printf("%10s  %-18s %9s %9s %10s %7s\n", "contacts", "program", "seconds", "CPU s",
                "peak kB", "status");
    for (const int count : {100, 10000, 100000}) {
        const fs::path cards = directory / ("cards" + std::to_string(count) + ".vcf");
        writeCards(cards, count);
        std::vector<Run> ours;
        std::vector<Run> theirs;
        for (int run = 0; run < runs; ++run) {
            const fs::path work = directory / ("run" + std::to_string(run));
            // The same run numbers return for each count, so the results of the smaller file are
            // cleared first.
            fs::remove_all(work);
            fs::create_directory(work);
            ours.push_back(
                timed(work, {telidx, "--import=" + cards.string(), "-o", "BOOK", "--split"}));
            if (other) {
                theirs.push_back(timed(
                    work, {*other, "--convert", "--informat", "vcard", "--infile", cards.string(),
                           "--outformat", "abook", "--outfile", (work / "out.abook").string()}));
            }
        }
        const Run a = median(ours);
        std::printf("%10d  %-18s %9.3f %9.3f %10ld %7d\n", count, "telidx --import", a.seconds,
                    a.cpuSeconds, a.peakKilobytes, a.status);
        if (other) {
            const Run b = median(theirs);
            std::printf("%10d  %-18s %9.3f %9.3f %10ld %7d\n", count, "abook --convert", b.seconds,
                        b.cpuSeconds, b.peakKilobytes, b.status);
        }
    }
    fs::remove_all(directory);
    return 0;
}
