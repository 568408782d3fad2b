// Measures the real telidx program in a pseudo-terminal of 80 x 25. On each
// terminal type of a table, the bytes it writes for its first screen, from
// the title to the main menu, for one Down key in the main menu and per
// entry block of two listings that scroll (a book of entries that look
// alike, and one of varied entries), each beside its floor: the fewest
// bytes that terminal type's capabilities could do the change in
// (byte_floor.h). On tmux-256color and xterm, its start-up time to the
// finished title screen and its peak memory in the main menu beside another
// curses program (abook, in an empty home directory); the start-up in
// directories of many files; the CPU it uses while it waits. Prints every
// figure next to its target, and exits with status 1 when a byte figure
// passes 1.2 times its floor.
//
//   terminal_bench [--idle-seconds N] [--runs N] [--telidx PATH] [--other PATH]
#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_floor.h"
#include "pty_program.h"

namespace telidx::bench {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr std::string_view kTitleDone = "CONTINUE...";
constexpr std::string_view kMenuDone = "PHONE BOOK PROGRAM";
constexpr std::string_view kOtherDone = "q:quit";
constexpr std::string_view kDown = "\x1b[B";
constexpr std::string_view kUp = "\x1b[A";
constexpr std::string_view kLookAlikeBook = "ALIKE";
constexpr std::string_view kVariedBook = "VARIED";

constexpr int kListingEntries = 12;
// The listing's heading and the first three blocks fill the screen; from the
// fifth block on every block scrolls it by its seven lines.
constexpr int kFirstSteadyBlock = 5;
// A block follows the last one after the listing's 0.7 s pause.
constexpr auto kBlockPatience = std::chrono::milliseconds(3000);

// The terminal types whose bytes are held to their floors.
constexpr std::array kBudgetTypes{"xterm",           "xterm-256color", "tmux-256color", "screen",
                                  "screen-256color", "linux",          "vt220",         "vt100",
                                  "rxvt-unicode",    "putty",          "ansi"};
// The terminal types of the start-up and memory comparisons.
constexpr std::array kTerminalTypes{"tmux-256color", "xterm"};
constexpr double kFloorRatioTarget = 1.2;
constexpr double kStartupRatioTarget = 1.0;
constexpr double kMemoryRatioTarget = 1.0;
constexpr std::size_t kMappingsShown = 6;

struct Options {
    double idleSeconds = 10;
    int runs = 20;
    std::string telidx = TELIDX_BIN;
    std::string other = "/usr/bin/abook";
};

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--idle-seconds") options.idleSeconds = std::atof(argv[i + 1]);
        if (option == "--runs") options.runs = std::max(1, std::atoi(argv[i + 1]));
        if (option == "--telidx") options.telidx = argv[i + 1];
        if (option == "--other") options.other = argv[i + 1];
    }
    return options;
}

void prepareDirectory(const fs::path& directory, int extraFiles) {
    writeFile(directory / "PHONE.CFG", "NOMODEM\r\nNOMODEM\r\nNOMODEM\r\n");
    for (int i = 0; i < extraFiles; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%05d.TXT", i);
        writeFile(directory / name, "");
    }
}

// A phone book file of `entries` entries whose fields differ from entry to
// entry in text and length, as a user's would: no block repeats the one
// before it, so the listing cannot pass for a redraw in place.
void writeBook(const fs::path& path, int entries) {
    constexpr std::array<std::string_view, 7> kCompanies{
        "ACME TOOL AND DIE",   "BAKER & SONS PLUMBING", "CITY HOSPITAL",           "DELTA FREIGHT",
        "EVERGREEN NURSERIES", "FIRST SAVINGS BANK",    "GULF COAST MARINE SUPPLY"};
    constexpr std::array<std::string_view, 11> kFirstNames{
        "JOHN",    "MARY",      "ROBERT", "PATRICIA", "MICHAEL", "LINDA",
        "WILLIAM", "ELIZABETH", "DAVID",  "BARBARA",  "RICHARD"};
    constexpr std::array<std::string_view, 13> kLastNames{
        "SMITH", "JOHNSON",   "WILLIAMS", "BROWN",     "JONES", "GARCIA", "MILLER",
        "DAVIS", "RODRIGUEZ", "MARTINEZ", "HERNANDEZ", "LOPEZ", "WILSON"};
    constexpr std::array<std::string_view, 5> kTitles{"SALES MANAGER", "OWNER", "DISPATCHER",
                                                      "HEAD NURSE", "VICE PRESIDENT"};
    constexpr std::array<std::string_view, 9> kStreets{
        "MAIN STREET",          "OAK AVENUE",         "ELM ST",
        "WASHINGTON BOULEVARD", "LAKE DRIVE",         "HILL RD",
        "PARK PLACE",           "INDUSTRIAL PARKWAY", "MILL LANE"};
    constexpr std::array<std::array<std::string_view, 2>, 6> kCities{{{"SPRINGFIELD", "IL"},
                                                                      {"AUSTIN", "TX"},
                                                                      {"PORTLAND", "OR"},
                                                                      {"ALBANY", "NY"},
                                                                      {"BATON ROUGE", "LA"},
                                                                      {"FORT COLLINS", "CO"}}};
    constexpr std::array<std::string_view, 4> kComments{
        "CALL BEFORE NOON", "", "ASK FOR THE ORDER DESK", "CLOSED ON MONDAYS"};
    const auto pick = [](const auto& values, int i) {
        return std::string(values[i % values.size()]);
    };

    std::string text = "NOPASSWORD\r\n";
    for (int i = 0; i < entries; ++i) {
        const auto [city, state] = kCities[i % kCities.size()];
        for (const std::string& field :
             {pick(kCompanies, i), pick(kFirstNames, i), pick(kLastNames, i), pick(kTitles, i),
              std::to_string(100 + 37 * i) + " " + pick(kStreets, i), std::string(city),
              std::string(state), std::to_string(10001 + 4099 * i),
              "(" + std::to_string(201 + 13 * i) + ") 555-" + std::to_string(1000 + 271 * i),
              pick(kComments, i)}) {
            text += field + "\r\n";
        }
    }
    writeFile(path, text);
}

// A phone book file of `entries` entries that look alike: the same
// company, names and street, a number that counts up in the address, the
// zip code and the phone number.
void writeLookAlikeBook(const fs::path& path, int entries) {
    std::string text = "NOPASSWORD\r\n";
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(10 + i);
        for (const std::string& field :
             {std::string("ACME TOOL AND DIE"), std::string("JOHN"), std::string("SMITH"),
              std::string("SALES MANAGER"), n + " MAIN STREET", std::string("SPRINGFIELD"),
              std::string("IL"), "627" + n, "(217) 555-01" + n, std::string("CALL BEFORE NOON")}) {
            text += field + "\r\n";
        }
    }
    writeFile(path, text);
}

// CPU time of a running process in seconds, from the scheduler's own count
// in nanoseconds.
double cpuSeconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long runNanoseconds = 0;
    schedstat >> runNanoseconds;
    return static_cast<double>(runNanoseconds) / 1e9;
}

// The peak resident memory of a running process in kB (VmHWM); 0 when
// unknown.
long peakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

// Where the resident memory of a running process lies: kB by mapped file
// (or [heap], [stack], [anon]), the largest first.
std::vector<std::pair<std::string, long>> residentByMapping(pid_t pid) {
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::vector<std::pair<std::string, long>> sizes;
    std::string mapping;
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind("Rss:", 0) == 0) {
            const long kb = std::atol(line.c_str() + 4);
            auto it = std::find_if(sizes.begin(), sizes.end(),
                                   [&](const auto& entry) { return entry.first == mapping; });
            if (it == sizes.end()) {
                sizes.emplace_back(mapping, kb);
            } else {
                it->second += kb;
            }
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                   line.find('-') < line.find(' ')) {
            // "start-end perms offset device inode   path"
            std::istringstream fields(line);
            std::string skipped;
            for (int i = 0; i < 5; ++i) fields >> skipped;
            std::string path;
            std::getline(fields >> std::ws, path);
            mapping = path.empty() ? "[anon]" : fs::path(path).filename().string();
        }
    }
    std::sort(sizes.begin(), sizes.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return sizes;
}

std::string largestMappings(pid_t pid, std::size_t count) {
    std::string text;
    for (const auto& [name, kb] : residentByMapping(pid)) {
        if (count-- == 0) break;
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(kb);
    }
    return text;
}

struct Summary {
    double median;
    double min;
    double max;
};

Summary summarise(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// The program until its first screen is finished: `done` has appeared and
// the output then stayed quiet.
struct Started {
    double milliseconds;
    long peakKb;
    std::string largestMappings;
};

std::optional<Started> startOnce(const Launch& launch, std::string_view done) {
    PtyProgram program(launch);
    if (!program.readUntilQuietAfter(done)) return std::nullopt;
    return Started{Milliseconds(program.lastOutput() - program.started()).count(),
                   peakMemoryKb(program.pid()), largestMappings(program.pid(), kMappingsShown)};
}

Launch telidxIn(const Options& options, const fs::path& directory, const char* term) {
    return {options.telidx, directory, term, {}};
}

// Start-ups of telidx and of the other program, taken in turns so that both
// meet the same load on the machine; the other one in a new empty home
// directory each time.
struct StartupComparison {
    Summary telidx;
    Summary other;
};

std::optional<StartupComparison> compareStartups(const Options& options, const char* term) {
    TempDirectory directory;
    prepareDirectory(directory.path(), 0);
    std::vector<double> telidxTimes;
    std::vector<double> otherTimes;
    for (int run = 0; run < options.runs; ++run) {
        const auto telidx = startOnce(telidxIn(options, directory.path(), term), kTitleDone);
        TempDirectory home;
        const auto other = startOnce(
            {options.other, home.path(), term, {{"HOME", home.path().string()}}}, kOtherDone);
        if (!telidx || !other) return std::nullopt;
        telidxTimes.push_back(telidx->milliseconds);
        otherTimes.push_back(other->milliseconds);
    }
    return StartupComparison{summarise(telidxTimes), summarise(otherTimes)};
}

void printStartupComparison(const Options& options, const char* term) {
    const auto s = compareStartups(options, term);
    const std::string what = std::string("start-up to the finished title screen, ") + term + ":";
    if (!s) {
        std::printf("%-58s a first screen did not finish within %lld s\n", what.c_str(),
                    static_cast<long long>(kGiveUp.count()));
        return;
    }
    std::printf(
        "%-58s telidx %.2f ms (min %.2f, max %.2f), other %.2f ms (min %.2f, max %.2f); "
        "medians of %d: ratio %.2f   target <= %.2f\n",
        what.c_str(), s->telidx.median, s->telidx.min, s->telidx.max, s->other.median, s->other.min,
        s->other.max, options.runs, s->telidx.median / s->other.median, kStartupRatioTarget);
}

// Peak memory of telidx in the main menu and of the other program at its
// first screen.
void printMemoryComparison(const Options& options, const char* term) {
    TempDirectory directory;
    prepareDirectory(directory.path(), 0);
    PtyProgram telidx(telidxIn(options, directory.path(), term));
    const bool titled = telidx.readUntilQuietAfter(kTitleDone);
    const std::size_t mark = telidx.output().size();
    if (titled) telidx.send(" ");
    TempDirectory home;
    const auto other =
        startOnce({options.other, home.path(), term, {{"HOME", home.path().string()}}}, kOtherDone);
    const std::string what = std::string("peak memory (VmHWM) in the main menu, ") + term + ":";
    if (!titled || !telidx.readUntilQuietAfter(kMenuDone, mark) || !other) {
        std::printf("%-58s a screen did not finish within %lld s\n", what.c_str(),
                    static_cast<long long>(kGiveUp.count()));
        return;
    }
    const long telidxKb = peakMemoryKb(telidx.pid());
    std::printf("%-58s telidx %ld kB, other %ld kB: ratio %.2f   target <= %.2f\n", what.c_str(),
                telidxKb, other->peakKb,
                static_cast<double>(telidxKb) / static_cast<double>(other->peakKb),
                kMemoryRatioTarget);
    std::printf("%-58s telidx: %s\n%-58s other: %s\n",
                "  resident kB by mapping:", largestMappings(telidx.pid(), kMappingsShown).c_str(),
                "", other->largestMappings.c_str());
}

std::optional<Summary> startupTimes(const Options& options, int extraFiles, int runs) {
    TempDirectory directory;
    prepareDirectory(directory.path(), extraFiles);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto started =
            startOnce(telidxIn(options, directory.path(), kTerminalTypes[0]), kTitleDone);
        if (!started) return std::nullopt;
        times.push_back(started->milliseconds);
    }
    return summarise(times);
}

void printStartup(const char* what, const std::optional<Summary>& s, int runs, int target) {
    if (!s) {
        std::printf("%-58s no title screen within %lld s\n", what,
                    static_cast<long long>(kGiveUp.count()));
        return;
    }
    std::printf("%-58s median %6.2f ms (min %.2f, max %.2f; %d runs)   target < %d ms\n", what,
                s->median, s->min, s->max, runs, target);
}

// telidx in the main menu; nullopt when a screen did not come.
class MainMenu {
  public:
    MainMenu(const Options& options, const fs::path& directory, const char* term)
        : program_(telidxIn(options, directory, term)) {
        ready_ = program_.readUntilQuietAfter(kTitleDone) && step(" ", kMenuDone);
    }
    bool ready() const { return ready_; }
    PtyProgram& program() { return program_; }

    // Sends the keys and waits until `shown` appears in what follows and the
    // output is quiet again.
    bool step(std::string_view keys, std::string_view shown) {
        const std::size_t mark = program_.output().size();
        program_.send(keys);
        return program_.readUntilQuietAfter(shown, mark);
    }
    // Sends the keys and reads the screen update they cause. (Its text may
    // come in pieces, the cells that already show it skipped.)
    bool step(std::string_view keys) {
        program_.send(keys);
        return program_.readBurst(std::chrono::duration_cast<std::chrono::milliseconds>(kGiveUp)) >
               0;
    }

  private:
    PtyProgram program_;
    bool ready_ = false;
};

std::string repeated(std::string_view keys, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += keys;
    return text;
}

// One change of the screen as a terminal showed it: the bytes the program
// wrote for it, and the screens before and after.
struct Change {
    std::size_t bytes = 0;
    ShownScreen before{};
    ShownScreen after{};
    std::pair<int, int> cursorBefore{1, 0};  // row, column (0: not known)
};

// The program in the main menu on an emulated terminal: each change is
// what it wrote since the last one, fed to the emulator.
class ShownMenu {
  public:
    ShownMenu(const Options& options, const fs::path& directory, const char* term)
        : menu_(options, directory, term) {}
    bool ready() const { return menu_.ready(); }
    MainMenu& menu() { return menu_; }
    PtyProgram& program() { return menu_.program(); }

    Change change() {
        const std::string_view fresh = std::string_view(program().output()).substr(fed_);
        fed_ = program().output().size();
        const auto cursor = screen_.cursor();
        screen_.feed(fresh);
        Change change{fresh.size(), shown_, screen_.shown(), cursor};
        shown_ = change.after;
        return change;
    }
    // What the first screens wrote, up to the main menu.
    std::vector<Change> openingChanges() const { return opening_; }
    void keepOpening() {
        // The first screen is the output until the title; the rest is the
        // way to the main menu.
        const std::string& output = program().output();
        const std::size_t title = output.find(kTitleDone);
        const std::size_t titleEnd =
            title == std::string::npos ? output.size() : title + kTitleDone.size();
        fed_ = 0;
        screen_.feed(std::string_view(output).substr(0, titleEnd));
        fed_ = titleEnd;
        opening_.push_back({titleEnd, ShownScreen{}, screen_.shown()});
        shown_ = opening_.back().after;
        opening_.push_back(change());
    }

  private:
    MainMenu menu_;
    EmulatedScreen screen_;
    ShownScreen shown_{};
    std::size_t fed_ = 0;
    std::vector<Change> opening_;
};

// What one terminal type showed: the opening screens, the Down keys and
// the blocks of the two listings; empty parts when a screen did not come.
struct Observed {
    std::vector<Change> opening;  // the first screen, then the main menu
    std::vector<Change> downKeys;
    std::vector<Change> lookAlikeBlocks;
    std::vector<Change> variedBlocks;
    bool lineFeedReturns = true;
};

// Loads the book in the main menu, views it, and keeps one change per
// block shown.
std::vector<Change> listingBlocks(ShownMenu& shown, std::string_view book) {
    MainMenu& menu = shown.menu();
    const bool viewing = menu.step(repeated(kDown, 5) + "\r") &&
                         menu.step(std::string(book) + "\r") && menu.step(" ") &&
                         menu.step(std::string(kDown) + "\r");
    if (!viewing) return {};
    shown.program().readUntilQuiet();
    shown.change();
    shown.program().send("\r");
    std::vector<Change> blocks;
    while (blocks.size() < static_cast<std::size_t>(kListingEntries)) {
        if (shown.program().readBurst(
                std::chrono::duration_cast<std::chrono::milliseconds>(kBlockPatience)) == 0) {
            return {};
        }
        blocks.push_back(shown.change());
    }
    return blocks;
}

Observed observe(const Options& options, const char* term) {
    TempDirectory directory;
    prepareDirectory(directory.path(), 0);
    writeLookAlikeBook(directory.path() / (std::string(kLookAlikeBook) + ".FON"), kListingEntries);
    writeBook(directory.path() / (std::string(kVariedBook) + ".FON"), kListingEntries);
    Observed observed;
    {
        ShownMenu shown(options, directory.path(), term);
        if (!shown.ready()) return observed;
        termios modes{};
        if (::tcgetattr(shown.program().master(), &modes) == 0) {
            observed.lineFeedReturns = (modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR);
        }
        shown.keepOpening();
        observed.opening = shown.openingChanges();
        for (int i = 0; i < 5; ++i) {
            shown.program().send(kDown);
            shown.program().readUntilQuiet();
            observed.downKeys.push_back(shown.change());
        }
        // The marker back on the first row.
        shown.menu().step(repeated(kUp, 5));
        shown.program().readUntilQuiet();
        shown.change();
        observed.lookAlikeBlocks = listingBlocks(shown, kLookAlikeBook);
    }
    ShownMenu shown(options, directory.path(), term);
    if (shown.ready()) {
        shown.keepOpening();
        observed.variedBlocks = listingBlocks(shown, kVariedBook);
    }
    return observed;
}

// A figure beside its floor.
struct Figure {
    std::string what;
    double bytes = 0;
    double floor = 0;
    bool measured = false;
    bool held() const { return !measured || bytes <= kFloorRatioTarget * floor; }
};

Figure figureOf(std::string what, const std::vector<Change>& changes, const ByteFloor& floor) {
    Figure figure{std::move(what)};
    if (changes.empty()) return figure;
    for (const Change& change : changes) {
        figure.bytes += static_cast<double>(change.bytes);
        figure.floor += static_cast<double>(floor.between(
            change.before, change.after, change.cursorBefore.first, change.cursorBefore.second));
    }
    figure.bytes /= static_cast<double>(changes.size());
    figure.floor /= static_cast<double>(changes.size());
    figure.measured = true;
    return figure;
}

std::vector<Change> steadyBlocks(const std::vector<Change>& blocks) {
    if (blocks.size() < static_cast<std::size_t>(kFirstSteadyBlock)) return {};
    return {blocks.begin() + (kFirstSteadyBlock - 1), blocks.end()};
}

// The median Down key by its bytes.
std::vector<Change> medianKey(std::vector<Change> keys) {
    if (keys.empty()) return {};
    std::sort(keys.begin(), keys.end(),
              [](const Change& a, const Change& b) { return a.bytes < b.bytes; });
    return {keys[keys.size() / 2]};
}

std::vector<Figure> figuresOf(const Observed& observed, const char* term) {
    const ByteFloor floor(FloorCapabilities::ofType(term, observed.lineFeedReturns));
    const auto part = [&](std::size_t i) {
        return i < observed.opening.size() ? std::vector<Change>{observed.opening[i]}
                                           : std::vector<Change>{};
    };
    return {figureOf("first screen", part(0), floor),
            figureOf("title to main menu", part(1), floor),
            figureOf("one Down key in the main menu", medianKey(observed.downKeys), floor),
            figureOf("listing of look-alike entries, per block",
                     steadyBlocks(observed.lookAlikeBlocks), floor),
            figureOf("listing of varied entries, per block", steadyBlocks(observed.variedBlocks),
                     floor)};
}

// Every terminal type at once (each in its own pseudo-terminal); the floors
// are worked out after, terminfo being one library state.
bool printByteBudgets(const Options& options) {
    std::vector<std::future<Observed>> runs;
    for (const char* term : kBudgetTypes) {
        runs.push_back(std::async(std::launch::async, observe, std::cref(options), term));
    }
    bool held = true;
    std::printf("bytes written, beside the floor of each change (held when at most %.1f x):\n",
                kFloorRatioTarget);
    for (std::size_t i = 0; i < kBudgetTypes.size(); ++i) {
        const Observed observed = runs[i].get();
        for (const Figure& figure : figuresOf(observed, kBudgetTypes[i])) {
            const std::string what = std::string("  ") + kBudgetTypes[i] + ", " + figure.what + ":";
            if (!figure.measured) {
                std::printf("%-62s the screen did not come\n", what.c_str());
                held = false;
                continue;
            }
            std::printf("%-62s %7.0f, floor %7.0f: %.2f x%s\n", what.c_str(), figure.bytes,
                        figure.floor, figure.bytes / figure.floor,
                        figure.held() ? "" : "   OVER THE BUDGET");
            held = held && figure.held();
        }
    }
    return held;
}

void printIdleCpu(const Options& options) {
    TempDirectory directory;
    prepareDirectory(directory.path(), 0);
    MainMenu menu(options, directory.path(), kTerminalTypes[0]);
    const char* what = "CPU while idle in the main menu:";
    if (!menu.ready()) {
        std::printf("%-58s no main menu within %lld s\n", what,
                    static_cast<long long>(kGiveUp.count()));
        return;
    }
    const pid_t pid = menu.program().pid();
    const double cpuBefore = cpuSeconds(pid);
    const auto idleStart = Clock::now();
    const std::size_t idleBytes = menu.program().idle(options.idleSeconds);
    const double elapsed = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double cpuUsed = cpuSeconds(pid) - cpuBefore;
    // The CPU of the whole run so far shows that the reading moves at all.
    std::printf(
        "%-58s %.4f %% of a core (%.3f ms CPU in %.1f s, %zu bytes written; %.2f ms CPU since "
        "start)   target < 0.1 %%\n",
        what, 100.0 * cpuUsed / elapsed, cpuUsed * 1000.0, elapsed, idleBytes,
        cpuSeconds(pid) * 1000.0);
}

int run(const Options& options) {
    std::printf("telidx: %s\nother curses program: %s (HOME an empty directory)\n",
                options.telidx.c_str(), options.other.c_str());
    const bool held = printByteBudgets(options);
    for (const char* term : kTerminalTypes) printStartupComparison(options, term);
    for (const char* term : kTerminalTypes) printMemoryComparison(options, term);
    printStartup("start-up, 10,000 files in the directory:",
                 startupTimes(options, 10000, options.runs), options.runs, 40);
    // A directory of 100,000 files must cost no more than one of 10,000.
    const int fewerRuns = std::max(1, options.runs / 4);
    printStartup("start-up, 100,000 files in the directory:",
                 startupTimes(options, 100000, fewerRuns), fewerRuns, 40);
    printIdleCpu(options);
    return held ? 0 : 1;
}

}  // namespace
}  // namespace telidx::bench

int main(int argc, char** argv) {
    try {
        return telidx::bench::run(telidx::bench::parseOptions(argc, argv));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "terminal_bench: %s\n", error.what());
        return 1;
    }
}
