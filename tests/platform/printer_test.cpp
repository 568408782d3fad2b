// The printer: stand-in spooler scripts that keep what they are given (a
// job counts once its input has ended, as a real spooler hands it on only
// then), and fake lp0/lp1 devices in a temporary device directory.
#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/failures.h"
#include "support/temp_dir.h"

namespace telidx::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempDir;

using testing::reasonOf;

// Sets (or, given nullopt, unsets) one environment variable for one test
// and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedPath : public ScopedVariable {
  public:
    explicit ScopedPath(const std::string& value) : ScopedVariable("PATH", value) {}
};

// The first line that arrives on a FIFO within ten seconds, or "" when none
// came. Opened before the writer, so that the writer's open does not wait.
class FifoReader {
  public:
    explicit FifoReader(const fs::path& path) {
        if (::mkfifo(path.c_str(), 0600) == 0) {
            fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
    }
    ~FifoReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    std::string firstLine() const {
        std::string got;
        while (got.find('\n') == std::string::npos) {
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, 10000) <= 0) break;
            char buffer[256];
            // Poll waits for a first writer; 0 is that writer gone.
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got.substr(0, got.find('\n'));
    }

  private:
    int fd_ = -1;
};

class PrinterTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directory(dir / "dev"); }

    // A spooler script in bin/ with the given body.
    fs::path makeSpooler(const std::string& name, const std::string& body) {
        fs::create_directories(dir / "bin");
        const fs::path script = dir / "bin" / name;
        dir.write("bin/" + name, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
        fs::permissions(script,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        return script;
    }

    // Keeps each job's input in jobN once the input has ended, and counts
    // the jobs.
    fs::path makeRecordingSpooler() {
        const std::string out = (dir / "spool").string();
        const std::string incoming = (dir / "incoming").string();
        return makeSpooler("lp", "cat > " + incoming + ".$$\nn=$(ls " + out + " | wc -l)\nmv " +
                                     incoming + ".$$ " + out + "/job$n");
    }

    // No lpstat by default: the machine's own must not decide the messages.
    PrinterOptions options(const fs::path& spooler, std::chrono::milliseconds timeout = 10s) {
        PrinterOptions chosen;
        chosen.deviceDirectory = dir / "dev";
        chosen.spooler = spooler.string();
        chosen.schedulerStatus = (dir / "bin" / "no-lpstat").string();
        chosen.timeout = timeout;
        return chosen;
    }

    std::size_t jobCount() const {
        if (!fs::exists(dir / "spool")) return 0;
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir / "spool"), {}));
    }

    TempDir dir;
};

TEST_F(PrinterTest, SpoolerGetsThePrintoutExactlyAsOneJobPerClose) {
    const fs::path spooler = makeRecordingSpooler();
    fs::create_directory(dir / "spool");
    Printer printer = Printer::open("LPT1:", options(spooler));
    EXPECT_EQ(printer.port(), "LPT1:");
    printer.writeLine("ACME WIDGETS");
    printer.writeLine("JOHN SMITH PRESIDENT");
    printer.writeLine("");
    printer.writeLine("SPRINGFIELD, IL 62701");
    EXPECT_EQ(jobCount(), 0u) << "nothing is handed over before close";
    printer.close();
    ASSERT_EQ(jobCount(), 1u);
    EXPECT_EQ(dir.read("spool/job0"),
              "ACME WIDGETS\r\nJOHN SMITH PRESIDENT\r\n\r\nSPRINGFIELD, IL 62701\r\n");

    Printer second = Printer::open("LPT2:", options(spooler));
    second.writeLine("SECOND");
    second.close();
    second.close();
    ASSERT_EQ(jobCount(), 2u);
    EXPECT_EQ(dir.read("spool/job1"), "SECOND\r\n");
    EXPECT_EQ(reasonOf([&] { second.writeLine("late"); }), "LPT2: THE PRINTER IS NOT OPEN");
}

// The spooler reads text in the system's character set; a printer device
// gets the PC bytes.
TEST_F(PrinterTest, LettersAbove127GoToTheSpoolerInUtf8AndToADeviceAsTheyAre) {
    const fs::path spooler = makeRecordingSpooler();
    fs::create_directory(dir / "spool");
    const std::string mueller = "M\x81ller, \x82mile";  // Müller, émile in code page 437
    Printer spooled = Printer::open("LPT1:", options(spooler));
    spooled.writeLine(mueller);
    spooled.close();
    EXPECT_EQ(dir.read("spool/job0"), "M\xC3\xBCller, \xC3\xA9mile\r\n");

    dir.write("dev/lp0", "");
    Printer device = Printer::open("LPT1:", options(spooler));
    device.writeLine(mueller);
    device.close();
    EXPECT_EQ(dir.read("dev/lp0"), mueller + "\r\n");
}

TEST_F(PrinterTest, EmptyPrintoutRunsNoJob) {
    const fs::path spooler = makeRecordingSpooler();
    fs::create_directory(dir / "spool");
    Printer printer = Printer::open("LPT1:", options(spooler));
    printer.close();
    EXPECT_EQ(jobCount(), 0u);
}

TEST_F(PrinterTest, SpoolerIsFoundOnPath) {
    makeRecordingSpooler();
    fs::create_directory(dir / "spool");
    const ScopedPath path((dir / "nothing-here").string() + ":" + (dir / "bin").string());
    Printer printer = Printer::open("LPT1:", options("lp"));
    printer.writeLine("FOUND");
    printer.close();
    EXPECT_EQ(dir.read("spool/job0"), "FOUND\r\n");
}

TEST_F(PrinterTest, NoDeviceAndNoSpoolerNamesThePort) {
    const ScopedPath path((dir / "bin").string());
    EXPECT_EQ(reasonOf([&] { Printer::open("LPT1:", options("lp")); }),
              "LPT1: NO PRINTER DEVICE AND NO PRINT SPOOLER (lp) FOUND");
    EXPECT_EQ(reasonOf([&] { Printer::open("LPT2:", options(dir / "bin" / "missing")); }),
              "LPT2: NO PRINTER DEVICE AND NO PRINT SPOOLER (" +
                  (dir / "bin" / "missing").string() + ") FOUND");
    EXPECT_THROW(Printer::open("LPT3:", options("lp")), Failure);
}

TEST_F(PrinterTest, FailingSpoolerReportsItsExitStatusAndFirstWords) {
    const fs::path silent = makeSpooler("lp", "cat > /dev/null\nexit 3");
    Printer printer = Printer::open("LPT1:", options(silent));
    printer.writeLine("TEXT");
    EXPECT_EQ(reasonOf([&] { printer.close(); }),
              "LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 3");

    // What the spooler says is what the user needs; a long tale is cut to
    // its first line.
    const fs::path talking =
        makeSpooler("lp2",
                    "cat > /dev/null\necho '  lp: Error - no default destination available.' >&2\n"
                    "yes 'more' | head -c 100000 >&2\nexit 1");
    Printer second = Printer::open("LPT1:", options(talking));
    second.writeLine("TEXT");
    EXPECT_EQ(reasonOf([&] { second.close(); }),
              "LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 1: lp: Error - no default "
              "destination available.");
}

// The spooler speaks UTF-8; the reason is shown on the screen in PC
// characters, letter for letter.
TEST_F(PrinterTest, ASpoolersWordsAreToldInPcCharacters) {
    const fs::path localized =
        makeSpooler("lp",
                    "cat > /dev/null\nprintf 'lp : Erreur \\342\\200\\223 pas de destination par "
                    "d\\303\\251faut \\377\\n' >&2\nexit 1");
    Printer printer = Printer::open("LPT1:", options(localized));
    printer.writeLine("TEXT");
    EXPECT_EQ(reasonOf([&] { printer.close(); }),
              "LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 1: lp : Erreur ? pas de "
              "destination par d\x82"
              "faut ?");
}

TEST_F(PrinterTest, SpoolerThatHangsIsBoundedAndReported) {
    // One that never reads, given more than a pipe holds, and one that reads
    // everything and then never ends.
    const fs::path deaf = makeSpooler("deaf", "exec sleep 60");
    const fs::path stuck = makeSpooler("stuck", "cat > /dev/null\nexec sleep 60");
    for (const auto& [spooler, text] :
         {std::pair{deaf, std::string(1 << 20, 'x')}, std::pair{stuck, std::string("ONE LINE")}}) {
        Printer printer = Printer::open("LPT1:", options(spooler, 300ms));
        EXPECT_EQ(reasonOf([&] {
                      printer.writeLine(text);
                      printer.close();
                  }),
                  "LPT1: THE PRINT SPOOLER DID NOT ANSWER")
            << spooler;
    }
}

TEST_F(PrinterTest, SpoolerThatStopsReadingDoesNotEndTheProgram) {
    // Exits at once, successfully, without reading: the write meets a closed
    // pipe (SIGPIPE must not end the test process) and the job is not done.
    const fs::path spooler = makeSpooler("lp", "exit 0");
    Printer printer = Printer::open("LPT1:", options(spooler));
    EXPECT_EQ(reasonOf([&] {
                  printer.writeLine(std::string(1 << 20, 'x'));
                  printer.close();
              }),
              "LPT1: THE PRINT SPOOLER DID NOT TAKE THE PRINTOUT");
}

struct DestinationCase {
    std::string port;
    std::optional<std::string> lpt1;
    std::optional<std::string> lpt2;
    std::vector<std::string> arguments;
};

TEST_F(PrinterTest, SpoolerIsGivenTheJobTitleAndThePortsDestination) {
    const std::string title = "TELIDX phone book";
    const std::vector<DestinationCase> cases = {
        {"LPT1:", std::nullopt, std::nullopt, {"-t", title}},
        {"LPT2:", std::nullopt, std::nullopt, {"-t", title}},
        {"LPT1:", "PDF", "office", {"-t", title, "-d", "PDF"}},
        {"LPT2:", "PDF", "office/duplex", {"-t", title, "-d", "office/duplex"}},
        {"LPT2:", "PDF", std::nullopt, {"-t", title}},
        {"LPT1:", "", "office", {"-t", title}},
        {"LPT1:", "-h evil", std::nullopt, {"-t", title, "-d", "-h evil"}},
    };
    const fs::path spooler = makeSpooler(
        "lp", "printf '%s\\n' \"$@\" > " + (dir / "arguments").string() + "\ncat > /dev/null");
    for (const DestinationCase& c : cases) {
        SCOPED_TRACE(c.port + " LPT1=" + c.lpt1.value_or("(unset)") +
                     " LPT2=" + c.lpt2.value_or("(unset)"));
        const ScopedVariable lpt1("TELIDX_LPT1", c.lpt1);
        const ScopedVariable lpt2("TELIDX_LPT2", c.lpt2);
        Printer printer = Printer::open(c.port, options(spooler));
        printer.writeLine("TEXT");
        printer.close();
        std::string expected;
        for (const std::string& argument : c.arguments) expected += argument + "\n";
        EXPECT_EQ(dir.read("arguments"), expected);
    }
}

// The stand-in tells on a FIFO that the first line came, keeps reading, and
// hands the job on only when its input ends.
TEST_F(PrinterTest, LinesReachTheSpoolerAsTheyArePrintedAndACutShortPrintoutIsNoJob) {
    fs::create_directory(dir / "spool");
    const FifoReader started(dir / "started");
    const std::string incoming = (dir / "incoming").string();
    const fs::path spooler =
        makeSpooler("lp", "IFS= read -r first\necho \"$first\" > " + (dir / "started").string() +
                              "\n{ echo \"$first\"; cat; } > " + incoming + "\nmv " + incoming +
                              " " + (dir / "spool" / "job").string());
    {
        Printer printer = Printer::open("LPT1:", options(spooler));
        printer.writeLine("FIRST");
        printer.writeLine("SECOND");
        EXPECT_EQ(started.firstLine(), "FIRST\r") << "the first line reached the spooler at once";
        // Dropped without close(), as when an error ends the printout.
    }
    EXPECT_EQ(jobCount(), 0u) << "a printout cut short is no job";

    // The same stand-in, closed: one job with every line.
    Printer printer = Printer::open("LPT1:", options(spooler));
    printer.writeLine("FIRST");
    printer.writeLine("SECOND");
    printer.close();
    ASSERT_EQ(jobCount(), 1u);
    EXPECT_EQ(dir.read("spool/job"), "FIRST\r\nSECOND\r\n");
}

TEST_F(PrinterTest, SpoolerThatFailsMidwayStopsThePrintoutAtOnce) {
    const fs::path spooler =
        makeSpooler("lp", "head -c 1000 > /dev/null\necho 'lp: out of paper' >&2\nexit 2");
    Printer printer = Printer::open("LPT1:", options(spooler));
    // Far more than a pipe holds: the spooler's end shows before the last line.
    constexpr int kLines = 10000;
    int written = 0;
    const std::string reason = reasonOf([&] {
        for (; written < kLines; ++written) printer.writeLine(std::string(1000, 'x'));
    });
    EXPECT_EQ(reason, "LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 2: lp: out of paper");
    EXPECT_LT(written, kLines);
    EXPECT_EQ(reasonOf([&] { printer.writeLine("more"); }), "LPT1: THE PRINTER IS NOT OPEN");
}

// Its first words are the message; the rest is read and dropped, never
// held: the stand-in looks at how much its standard error holds after it
// wrote 8 MB there.
TEST_F(PrinterTest, SpoolersStandardErrorIsKeptOnlyForItsFirstWords) {
    const std::string held = (dir / "held").string();
    const fs::path talkative =
        makeSpooler("lp",
                    "echo 'lp: Error - no default destination available.' >&2\n"
                    "head -c 8000000 /dev/zero | tr '\\0' x >&2\n"
                    "stat -L -c %s /dev/stderr > " +
                        held + "\ncat > /dev/null\nexit 1");
    Printer printer = Printer::open("LPT1:", options(talkative));
    EXPECT_EQ(reasonOf([&] {
                  printer.writeLine("TEXT");
                  printer.close();
              }),
              "LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 1: lp: Error - no default "
              "destination available.");
    ASSERT_TRUE(dir.exists("held"));
    EXPECT_LT(std::stoul(dir.read("held")), 4096u) << "bytes held for the spooler's error text";

    // One that never stops writing there is still given up at the bound.
    const fs::path endless = makeSpooler("endless", "yes 'lp: still here' >&2");
    Printer second = Printer::open("LPT1:", options(endless, 300ms));
    EXPECT_EQ(reasonOf([&] {
                  second.writeLine("TEXT");
                  second.close();
              }),
              "LPT1: THE PRINT SPOOLER DID NOT ANSWER");
}

struct SchedulerCase {
    std::string name;
    std::optional<std::string> lpstatSays;  // nullopt: there is no lpstat
    std::string reason;
};

// CUPS's lp blames a destination when the scheduler is not running.
TEST_F(PrinterTest, StoppedSchedulerIsNamedInsteadOfTheSpoolersWords) {
    const std::string spoolerSays =
        "LPT1: THE PRINT SPOOLER FAILED WITH EXIT STATUS 1: lp: Error - "
        "No default destination.";
    const std::vector<SchedulerCase> cases = {
        {"not running", "scheduler is not running",
         "LPT1: THE PRINT SPOOLER FAILED: THE PRINT SCHEDULER IS NOT RUNNING"},
        {"running", "scheduler is running", spoolerSays},
        {"no lpstat", std::nullopt, spoolerSays},
    };
    const fs::path spooler = makeSpooler(
        "lp", "cat > /dev/null\necho 'lp: Error - No default destination.' >&2\nexit 1");
    for (const SchedulerCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterOptions chosen = options(spooler);
        if (c.lpstatSays) {
            // Answers in the C locale only, as the real one is read.
            chosen.schedulerStatus =
                makeSpooler("lpstat", "[ \"$1 $LC_ALL\" = '-r C' ] && echo '" + *c.lpstatSays + "'")
                    .string();
        }
        Printer printer = Printer::open("LPT1:", chosen);
        printer.writeLine("TEXT");
        EXPECT_EQ(reasonOf([&] { printer.close(); }), c.reason);
    }
}

TEST_F(PrinterTest, ExistingDeviceReceivesTheBytesDirectly) {
    const fs::path spooler = makeRecordingSpooler();
    dir.write("dev/lp0", "");
    dir.write("dev/lp1", "EARLIER\r\n");
    {
        Printer first = Printer::open("LPT1:", options(spooler));
        first.writeLine("ONE");
        first.writeLine("");
        first.close();
    }
    Printer second = Printer::open("lpt2:", options(spooler));
    EXPECT_EQ(second.port(), "LPT2:");
    second.writeLine("TWO");
    second.close();
    EXPECT_EQ(dir.read("dev/lp0"), "ONE\r\n\r\n");
    EXPECT_EQ(dir.read("dev/lp1"), "EARLIER\r\nTWO\r\n");
    EXPECT_EQ(jobCount(), 0u);
}

TEST_F(PrinterTest, DeviceThatIsNotReadyIsReportedWithinTheTimeout) {
    ASSERT_EQ(::mkfifo((dir / "dev" / "lp0").c_str(), 0644), 0);
    // No reader: the device is not there to take anything.
    EXPECT_EQ(reasonOf([&] { Printer::open("LPT1:", options("lp")); }),
              "LPT1: THE DEVICE IS NOT CONNECTED");

    // A reader that never reads: the device stops taking bytes.
    const int reader = ::open((dir / "dev" / "lp0").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    Printer printer = Printer::open("LPT1:", options("lp", 200ms));
    EXPECT_EQ(reasonOf([&] { printer.writeLine(std::string(1 << 20, 'x')); }),
              "LPT1: THE PRINTER IS NOT READY");
    ::close(reader);
}

}  // namespace
}  // namespace telidx::platform
