// The serial port on a real pseudo-terminal pair: the test holds the
// master side, as a modem would, and opens the port on the slave path.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "posix/descriptors.h"
#include "support/failures.h"
#include "support/temp_dir.h"

namespace telidx::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using posix::UniqueFd;
using testing::TempDir;

// One row of the parsing table: the text handed to the parser and the device path and speed it
// must give.
struct SpecCase {
    std::string text;
    std::string device;
    int speed;
};

TEST(ParseSerialSpec, ReadsPortNamesAndSpeeds) {
    // A missing speed means 300, whether the text ends at the colon ("COM2:") or goes straight on
    // to the line settings ("/dev/ttyACM0,N,8,1"). The by-path row has colons inside the device
    // name, so the speed has to be split off at the last colon: "pci-0000:00:14.0-port0:57600"
    // gives 57600.
    const std::vector<SpecCase> cases = {
        {"COM1:9600,N,8,1", "/dev/ttyS0", 9600},
        {"COM2:2400,N,8,1", "/dev/ttyS1", 2400},
        {"COM1:300", "/dev/ttyS0", 300},
        {"com2:1200,N,8,1", "/dev/ttyS1", 1200},
        {"COM2:", "/dev/ttyS1", 300},
        {"/dev/ttyUSB0:9600,N,8,1", "/dev/ttyUSB0", 9600},
        {"/dev/pts/3:115200", "/dev/pts/3", 115200},
        {"/dev/serial/by-path/pci-0000:00:14.0-port0:57600,N,8,1",
         "/dev/serial/by-path/pci-0000:00:14.0-port0", 57600},
        {"/dev/ttyACM0,N,8,1", "/dev/ttyACM0", 300},
    };
    for (const SpecCase& c : cases) {
        const SerialSetting setting = parseSerialSetting(c.text);
        EXPECT_EQ(setting.device, c.device) << c.text;
        EXPECT_EQ(setting.speed, c.speed) << c.text;
    }
}

TEST(SerialDeviceName, NamesTheDeviceWhetherOrNotTheSpeedCanBeRead) {
    // Unlike parseSerialSetting, serialDeviceName must give a name even for a setting that parsing
    // refuses. An odd speed such as 2401 or "fast" is cut off as usual, while a name that is
    // neither COM1, COM2 nor a path ("COM3", "ttyUSB0") comes back as it was typed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"COM1:9600,N,8,1", "/dev/ttyS0"},
        {"com2:2401,N,8,1", "/dev/ttyS1"},
        {"/dev/ttyUSB0:2401,N,8,1", "/dev/ttyUSB0"},
        {"/dev/ttyUSB0:fast", "/dev/ttyUSB0"},
        {"/dev/serial/by-path/pci-0000:00:14.0-port0:57600,N,8,1",
         "/dev/serial/by-path/pci-0000:00:14.0-port0"},
        {"/dev/ttyACM0,N,8,1", "/dev/ttyACM0"},
        {"ttyUSB0:9600,N,8,1", "ttyUSB0"},
        {"COM3:9600,N,8,1", "COM3"},
    };
    for (const auto& [setting, device] : cases) {
        EXPECT_EQ(serialDeviceName(setting), device) << setting;
    }
}

TEST(ParseSerialSpec, RefusesWhatItCannotRead) {
    // "COM1" is refused for want of its colon, although "COM2:" with nothing after the colon is
    // accepted. In "96a0" the leading digits must not be taken for a speed of 96.
    for (const char* text : {"NOMODEM", "", "COM3:9600,N,8,1", "COM1", "COM1:1234,N,8,1",
                             "COM1:fast,N,8,1", "/dev/ttyS0:96a0", "LPT1:"}) {
        EXPECT_THROW(parseSerialSetting(text), Failure) << text;
    }
}

// A pseudo-terminal pair; the master end is what the modem would be.
class PseudoTerminal {
  public:
    // A failure at any step leaves slavePath_ empty, which SerialPortTest::SetUp turns into a
    // failed test. The slave cannot be opened until grantpt and unlockpt have both succeeded on
    // the master.
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        // ptsname returns a pointer to a static buffer that a later call overwrites, so the name
        // is copied into the string at once.
        slavePath_ = ::ptsname(master_);
    }
    ~PseudoTerminal() { closeMaster(); }
    // The object owns the master descriptor; a copy would close the same number a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    std::string setting() const { return slavePath_ + ":9600,N,8,1"; }

    // ASSERT_EQ can only be used in a function returning void. A short write ends send with a
    // recorded failure, but the calling test goes on.
    void send(std::string_view bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads until count bytes came or two seconds passed.
    std::string receive(std::size_t count) const {
        std::string got;
        while (got.size() < count) {
            pollfd entry{master_, POLLIN, 0};
            // The limit of 2000 ms applies to each wait, so it starts afresh after every piece
            // that arrives. On a timeout the bytes so far are returned, and the caller's
            // comparison shows what is missing.
            if (::poll(&entry, 1, 2000) <= 0) break;
            char buffer[256];
            // Asking for no more than is still wanted leaves later bytes in the terminal for the
            // next call.
            const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

    // Closing the master hangs up the slave side, as if the device had been unplugged. Setting
    // master_ to -1 lets a test call this early and the destructor call it again without closing a
    // descriptor number that may have been reused.
    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    std::string slavePath_;
};

// The name the port's lock file gets for a device under /dev.
std::string lockNameFor(const std::string& device) {
    // Slashes below /dev become underscores, since the lock is a single file name: "/dev/pts/3"
    // gives "pts/3", then "pts_3", and the result is "LCK..pts_3".
    std::string name = fs::path(device).lexically_relative("/dev").string();
    std::replace(name.begin(), name.end(), '/', '_');
    return "LCK.." + name;
}

using testing::reasonOf;

// A process that stays alive until the test ends it.
class SleepingChild {
  public:
    SleepingChild() {
        // The child stays inside the branch below and leaves through _exit, so it runs neither the
        // rest of the test nor the destructors of the objects it inherited, such as the temporary
        // directory's. A failed fork leaves pid_ at -1, which the tests check for.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~SleepingChild() {
        // This guard matters: kill with -1 would signal every process the user may signal, and
        // with 0 the test's own process group.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // A copy would kill and reap the same process id twice, and by the second time the number
    // could belong to another process.
    SleepingChild(const SleepingChild&) = delete;
    SleepingChild& operator=(const SleepingChild&) = delete;
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_;
};

// The ASCII form of a lock file: the number padded on the left to ten columns, then a newline, 11
// bytes in all. Process id 1234 becomes six spaces, "1234" and the newline.
std::string lockText(pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// What the action returns, run in a child process of its own session
// (whose terminal settings, standard input and controlling terminal the
// action may change); "child failed" when the child did not end well.
std::string inNewSession(const std::function<std::string()>& action) {
    int ends[2];
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        ::setsid();
        // The action runs in a forked copy, so a gtest failure recorded there would not reach the
        // parent. Whatever is to be checked has to come back as the returned string through the
        // pipe.
        const std::string result = action();
        const bool sent =
            ::write(ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(ends[1]);
    // The parent's write end has to be closed before this loop, or read would not see the end of
    // the data. Reading comes before waitpid because a child with more output than the pipe holds
    // would block in write and not exit.
    std::string got;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) got.append(buffer, n);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? got : "child failed";
}

// gtest builds a new fixture for each test, so every test starts with its own terminal pair and an
// empty lock directory.
class SerialPortTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a usable
    // slave path.
    void SetUp() override { ASSERT_FALSE(modem.slavePath().empty()); }
    PseudoTerminal modem;
    TempDir locks;
};

TEST_F(SerialPortTest, LinesGoOutWithOneCarriageReturnAndRepliesComeBack) {
    SerialPort port = SerialPort::open(modem.setting(), locks.path());
    EXPECT_EQ(port.device(), modem.slavePath());
    port.writeLine("AT S7=45 S0=0 V1 X1");
    port.writeLine("ATDT(555) 123-4567");
    const std::string expected = "AT S7=45 S0=0 V1 X1\rATDT(555) 123-4567\r";
    EXPECT_EQ(modem.receive(expected.size()), expected) << "no line feed";

    // With no reply sent yet, atEnd is true and readWaiting returns an empty string instead of
    // waiting for bytes.
    EXPECT_TRUE(port.atEnd());
    EXPECT_EQ(port.readWaiting(), "");

    // Six bytes picked to expose a terminal that is not raw: carriage return translation would
    // turn \r into \n, and stripping to seven bits would turn 0xFF into 0x7F.
    const std::string reply = "OK\r\n\n\xFF";
    modem.send(reply);
    std::string got;
    // The reply may arrive in several pieces, so the loop collects until all six bytes are there.
    // A timeout breaks out, and the comparison below then reports the shortfall.
    while (got.size() < reply.size()) {
        pollfd entry{port.descriptor(), POLLIN, 0};
        if (::poll(&entry, 1, 2000) != 1) break;
        EXPECT_FALSE(port.atEnd());
        got += port.readWaiting();
    }
    EXPECT_EQ(got, reply) << "raw: no translation of line ends or high bytes";
    EXPECT_TRUE(port.atEnd());
}

TEST_F(SerialPortTest, LockFileHoldsOurProcessIdWhileOpen) {
    const fs::path lockFile = locks / lockNameFor(modem.slavePath());
    {
        SerialPort port = SerialPort::open(modem.setting(), locks.path());
        EXPECT_EQ(locks.read(lockFile.filename().string()), lockText(::getpid()));
        // Moving hands over the descriptor and the lock together. The emptied port must not
        // release anything in its destructor; the lock file goes when moved is destroyed at the
        // end of the block.
        SerialPort moved = std::move(port);
        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(moved.isOpen());
    }
    EXPECT_FALSE(fs::exists(lockFile)) << "closing releases the lock file";
    SerialPort again = SerialPort::open(modem.setting(), locks.path());
    EXPECT_TRUE(again.isOpen());
}

TEST_F(SerialPortTest, ASecondOpeningIsRefused) {
    // Both openings happen in this process, so the lock file names our own id. That must still
    // count as in use and not as a leftover to be replaced.
    SerialPort first = SerialPort::open(modem.setting(), locks.path());
    EXPECT_EQ(reasonOf([&] { SerialPort::open(modem.setting(), locks.path()); }),
              "THE PORT IS IN USE BY ANOTHER PROGRAM");
    // Refused by the device lock alone as well, whatever lock directory is used.
    const TempDir otherLocks;
    EXPECT_EQ(reasonOf([&] { SerialPort::open(modem.setting(), otherLocks.path()); }),
              "THE PORT IS IN USE BY ANOTHER PROGRAM");
    EXPECT_TRUE(fs::exists(locks / lockNameFor(modem.slavePath())))
        << "a refused opening leaves the holder's lock alone";
}

TEST_F(SerialPortTest, LockOfALiveProcessRefusesAndIsKept) {
    // Nobody holds the device itself here, so only the process id in the lock file can cause the
    // refusal.
    const SleepingChild holder;
    ASSERT_GT(holder.pid(), 0);
    const std::string name = lockNameFor(modem.slavePath());
    locks.write(name, lockText(holder.pid()));
    EXPECT_EQ(reasonOf([&] { SerialPort::open(modem.setting(), locks.path()); }),
              "THE PORT IS IN USE BY ANOTHER PROGRAM");
    EXPECT_EQ(locks.read(name), lockText(holder.pid()));
}

TEST_F(SerialPortTest, StaleLockOfADeadProcessIsReplaced) {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    // The child has to be reaped, not just ended: until waitpid collects it, its process id still
    // exists and a probe with kill would find it.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string name = lockNameFor(modem.slavePath());
    locks.write(name, lockText(gone));

    SerialPort port = SerialPort::open(modem.setting(), locks.path());
    EXPECT_EQ(locks.read(name), lockText(::getpid()));
}

// What another program may have left as the port's lock file, and whether
// the opening replaces it (it names no live process) or is refused.
struct LeftLock {
    const char* name;
    // Puts the leftover in place at lockFile. It is handed the id of a running process and that of
    // a reaped one, and each case uses whichever it needs, or neither.
    std::function<void(const fs::path& lockFile, pid_t live, pid_t dead)> make;
    bool replaced;
    // gtest finds this friend through the argument's type and prints the case name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const LeftLock& c, std::ostream* os) { *os << c.name; }
};

// The binary form of a lock file: the four bytes of the id in the machine's own byte order, with
// no newline. On a little-endian machine 1234 is D2 04 00 00.
std::string binaryPid(pid_t pid) {
    const std::int32_t value = pid;
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

void writeLock(const fs::path& lockFile, const std::string& bytes) {
    std::FILE* file = std::fopen(lockFile.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

class LeftLockTest : public SerialPortTest, public ::testing::WithParamInterface<LeftLock> {};

TEST_P(LeftLockTest, IsReplacedUnlessItNamesALiveProcess) {
    const SleepingChild live;
    ASSERT_GT(live.pid(), 0);
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const fs::path lockFile = locks / lockNameFor(modem.slavePath());
    GetParam().make(lockFile, live.pid(), dead);

    // The port lives only inside the lambda, so by the time reasonOf returns it has been closed
    // again. The lock's content is therefore checked inside, and its removal afterwards.
    const std::string reason = reasonOf([&] {
        SerialPort port = SerialPort::open(modem.setting(), locks.path());
        EXPECT_EQ(locks.read(lockFile.filename().string()), lockText(::getpid()));
    });
    if (GetParam().replaced) {
        EXPECT_EQ(reason, "no error");
        // symlink_status looks at the link itself. Plain fs::exists follows links and would report
        // a dangling link as absent even if it had been left in place.
        EXPECT_FALSE(fs::exists(fs::symlink_status(lockFile))) << "ours, and removed on closing";
    } else {
        // BinaryLivePid is the one case that expects a refusal, which is why the kept content is
        // compared with the binary form.
        EXPECT_EQ(reason, "THE PORT IS IN USE BY ANOTHER PROGRAM");
        EXPECT_EQ(locks.read(lockFile.filename().string()), binaryPid(live.pid()))
            << "the holder's lock is kept";
    }
}

// Process id 0 needs its own case because kill with 0 addresses the caller's process group and
// succeeds, which could pass for a live holder. Opening a FIFO for reading normally blocks until a
// writer comes, so that case also shows that the opening does not hang. The last argument names
// the tests after the cases; gtest needs those names unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Locks, LeftLockTest,
    ::testing::Values(
        LeftLock{"Empty", [](const fs::path& f, pid_t, pid_t) { writeLock(f, ""); }, true},
        LeftLock{"AsciiDeadPid",
                 [](const fs::path& f, pid_t, pid_t dead) { writeLock(f, lockText(dead)); }, true},
        LeftLock{"AsciiPidZero", [](const fs::path& f, pid_t, pid_t) { writeLock(f, lockText(0)); },
                 true},
        LeftLock{"NotANumber", [](const fs::path& f, pid_t, pid_t) { writeLock(f, "uucp\n"); },
                 true},
        LeftLock{"BinaryDeadPid",
                 [](const fs::path& f, pid_t, pid_t dead) { writeLock(f, binaryPid(dead)); }, true},
        LeftLock{"BinaryLivePid",
                 [](const fs::path& f, pid_t live, pid_t) { writeLock(f, binaryPid(live)); },
                 false},
        LeftLock{"UnreadableDanglingLink",
                 [](const fs::path& f, pid_t, pid_t) { fs::create_symlink("no-such-file", f); },
                 true},
        LeftLock{"UnreadableFifo",
                 [](const fs::path& f, pid_t, pid_t) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialPortTest, LockDirectoryThatCannotBeWrittenIsNoError) {
    // A plain file in the directory's place makes creating a lock below it fail for root as well,
    // which removing write permission would not.
    locks.write("not-a-directory", "");
    SerialPort port = SerialPort::open(modem.setting(), locks / "not-a-directory");
    EXPECT_TRUE(port.isOpen());
    port.writeLine("ATZ");
    EXPECT_EQ(modem.receive(4), "ATZ\r");
}

TEST_F(SerialPortTest, VanishedDeviceIsReportedNotWaitedFor) {
    SerialPort port = SerialPort::open(modem.setting(), locks.path());
    // The port's descriptor is still open but its other end is gone. readWaiting has to throw
    // here, because an empty string would mean that nothing is waiting yet.
    modem.closeMaster();
    EXPECT_EQ(reasonOf([&] { port.readWaiting(); }), "THE DEVICE IS NOT CONNECTED");
    EXPECT_THROW(port.writeLine("ATDT5551234"), Failure);
}

TEST_F(SerialPortTest, PortThatTakesNoBytesTimesOut) {
    // The line below is 1 << 20, or 1048576 bytes, far more than the terminal buffers, with a
    // limit of 100 ms so that the test ends quickly.
    SerialPort port = SerialPort::open(modem.setting(), locks.path());
    // The master never reads: the pseudo-terminal's buffer fills up.
    EXPECT_EQ(reasonOf([&] { port.writeLine(std::string(1 << 20, 'A'), 100ms); }),
              "THE PORT DID NOT TAKE THE DATA IN TIME");
}

TEST_F(SerialPortTest, ReadingWhatWaitsTakesAtMostTheBytesAsked) {
    SerialPort port = SerialPort::open(modem.setting(), locks.path());
    modem.send("0123456789");
    std::string got;
    // Ten bytes in parts of at most four take three rounds or more, such as 4, 4 and 2. The cap of
    // 100 rounds ends the test if readWaiting kept returning nothing.
    for (int round = 0; round < 100 && got.size() < 10; ++round) {
        pollfd entry{port.descriptor(), POLLIN, 0};
        ASSERT_EQ(::poll(&entry, 1, 2000), 1);
        const std::string part = port.readWaiting(4);
        EXPECT_LE(part.size(), 4u);
        got += part;
    }
    EXPECT_EQ(got, "0123456789");
    EXPECT_EQ(port.readWaiting(), "") << "nothing more waits";
}

// TIOCEXCL, the terminal's own claim, which root may open through: another
// program's claim refuses the opening, and the port holds its own while
// open and gives it up before closing (a pseudo-terminal would keep it).
TEST_F(SerialPortTest, AnExclusiveClaimIsHonouredAndHeldWhileOpen) {
    // Asks the terminal whether it is claimed. The flag starts at -1 so that a failed call cannot
    // pass for "not claimed".
    const auto exclusive = [](int fd) {
        int flag = -1;
        EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &flag), 0);
        return flag != 0;
    };
    // Opened before any claim is made and kept to the end. The claim belongs to the terminal and
    // not to a descriptor, so this one can set it, clear it and see the port's own.
    const UniqueFd other(::open(modem.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_TRUE(other.valid());
    ASSERT_EQ(::ioctl(other.get(), TIOCEXCL), 0);
    EXPECT_EQ(reasonOf([&] { SerialPort::open(modem.setting(), locks.path()); }),
              "THE PORT IS IN USE BY ANOTHER PROGRAM")
        << (::geteuid() == 0 ? "as root" : "as a user");
    EXPECT_TRUE(exclusive(other.get())) << "a refused opening leaves the claim alone";
    // The refusal must not leave a lock file of ours behind, or later openings would find the port
    // taken.
    EXPECT_FALSE(fs::exists(locks / lockNameFor(modem.slavePath())));

    // The foreign claim has to go first, so that the claim seen while the port is open can only be
    // the port's own.
    ASSERT_EQ(::ioctl(other.get(), TIOCNXCL), 0);
    {
        SerialPort port = SerialPort::open(modem.setting(), locks.path());
        EXPECT_TRUE(exclusive(other.get()));
    }
    EXPECT_FALSE(exclusive(other.get()));
}

// A user's opening of a claimed terminal fails with EBUSY: the same
// message, and to a check it is a serial port all the same.
TEST_F(SerialPortTest, AnExclusiveClaimShutsAUserOutWithTheSameMessage) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to open the port as another user";
    const UniqueFd other(::open(modem.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    ASSERT_TRUE(other.valid());
    // With the device open to everyone, a refusal of the other user comes from the claim and not
    // from file permissions.
    ASSERT_EQ(::chmod(modem.slavePath().c_str(), 0666), 0);
    ASSERT_EQ(::ioctl(other.get(), TIOCEXCL), 0);
    // Giving up root cannot be undone, so it happens in a child process. The two reasons come back
    // as one string, separated by a newline.
    const std::string reasons = inNewSession([&] {
        // The group is changed first, because after setuid the process no longer has the right to
        // change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return std::string("no user");
        return reasonOf([&] { SerialPort::open(modem.setting(), locks.path()); }) + "\n" +
               reasonOf([&] { SerialPort::check(modem.setting()); });
    });
    ::ioctl(other.get(), TIOCNXCL);
    EXPECT_EQ(reasons, "THE PORT IS IN USE BY ANOTHER PROGRAM\nno error");
}

TEST_F(SerialPortTest, CheckOpensTheDeviceAndTakesNothing) {
    // check is given no lock directory, so the test looks in /var/lock for a file it might have
    // left.
    const fs::path lockFile = fs::path("/var/lock") / lockNameFor(modem.slavePath());
    EXPECT_EQ(reasonOf([&] { SerialPort::check(modem.setting()); }), "no error");
    EXPECT_FALSE(fs::exists(lockFile));
    // Opening the slave again after the check shows that no claim was left on it; a
    // pseudo-terminal would have kept one.
    const UniqueFd watcher(::open(modem.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
    int flag = -1;
    ASSERT_EQ(::ioctl(watcher.get(), TIOCGEXCL, &flag), 0);
    EXPECT_EQ(flag, 0);

    locks.write("plain-file", "");
    // Each row fails for a different reason: a file that is no terminal, a missing device, an
    // unsupported speed on a working device, and an invalid port name.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {(locks / "plain-file").string() + ":9600", "THAT DEVICE IS NOT A SERIAL PORT"},
        {"/dev/no-such-tty:9600", "NO SUCH FILE OR DIRECTORY"},
        {modem.slavePath() + ":2401", "THE PORT SPEED 2401 IS NOT SUPPORTED"},
        {"COM3:9600", "THE PORT NAME IS NOT VALID"},
    };
    for (const auto& [setting, reason] : refused) {
        EXPECT_EQ(reasonOf([&] { SerialPort::check(setting); }), reason) << setting;
    }
}

TEST_F(SerialPortTest, DevicesThatCannotBeOpenedNameTheReason) {
    EXPECT_EQ(reasonOf([&] { SerialPort::open("/dev/no-such-tty:9600,N,8,1", locks.path()); }),
              "NO SUCH FILE OR DIRECTORY");
    // An existing file that opens without error must still be turned down, because it is not a
    // terminal.
    locks.write("plain-file", "");
    EXPECT_EQ(reasonOf([&] {
                  SerialPort::open((locks / "plain-file").string() + ":9600", locks.path());
              }),
              "THAT DEVICE IS NOT A SERIAL PORT");
    EXPECT_EQ(reasonOf([&] { SerialPort::open(modem.slavePath() + ":1234", locks.path()); }),
              "THE PORT SPEED 1234 IS NOT SUPPORTED");
}

// The terminal the program runs in is never taken for the modem: its
// controlling terminal under its own name and as /dev/tty, and the terminal
// on its standard input. Another terminal still is.
TEST_F(SerialPortTest, TheProgramsOwnTerminalIsRefused) {
    // Both pairs are made in the parent, which keeps the master ends open while the child uses the
    // slaves.
    const PseudoTerminal controlling;
    const PseudoTerminal input;
    const std::string reasons = inNewSession([&] {
        // Opened without O_NOCTTY by a session leader: its controlling terminal.
        const int terminal = ::open(controlling.slavePath().c_str(), O_RDWR);
        const int standardInput = ::open(input.slavePath().c_str(), O_RDWR | O_NOCTTY);
        if (terminal < 0 || standardInput < 0 || ::dup2(standardInput, STDIN_FILENO) < 0) {
            return std::string("no terminals");
        }
        std::string said;
        // /dev/tty is an alias for the controlling terminal, so comparing path names alone would
        // miss it. The terminal on standard input is not the controlling one and has to be
        // recognised separately.
        for (const std::string& device :
             {std::string("/dev/tty"), controlling.slavePath(), input.slavePath()}) {
            said += reasonOf([&] { SerialPort::open(device + ":9600", locks.path()); }) + "\n";
        }
        // The counter-check: in the same session a terminal that is not the program's own still
        // opens, which gives the closing "no error".
        said += reasonOf([&] { SerialPort::open(modem.setting(), locks.path()); });
        return said;
    });
    const std::string refused = "THAT DEVICE IS THIS PROGRAM'S OWN TERMINAL\n";
    EXPECT_EQ(reasons, refused + refused + refused + "no error");
}

TEST_F(SerialPortTest, ClosingPutsBackTheTerminalSettingsThePortHad) {
    // A second descriptor on the same terminal, through which the test reads the settings before,
    // during and after the port's use.
    const int watcher = ::open(modem.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(watcher, 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(watcher, &before), 0);
    ::cfsetispeed(&before, B2400);
    ::cfsetospeed(&before, B2400);
    // These flags are the opposite of raw mode, and 2400 differs from the 9600 the port sets, so
    // settings that were not put back would show in the comparisons.
    before.c_iflag |= ICRNL | IXON;
    before.c_oflag |= OPOST | ONLCR;
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_cc[VMIN] = 1;
    ASSERT_EQ(::tcsetattr(watcher, TCSANOW, &before), 0);
    // Read back because tcsetattr reports success even if only some of the changes took effect.
    // The later comparison is then with what the terminal really holds.
    ASSERT_EQ(::tcgetattr(watcher, &before), 0);
    {
        SerialPort port = SerialPort::open(modem.setting(), locks.path());
        termios open{};
        ASSERT_EQ(::tcgetattr(watcher, &open), 0);
        EXPECT_EQ(open.c_lflag & (ICANON | ECHO), 0u) << "raw while open";
        EXPECT_EQ(::cfgetospeed(&open), B9600);
        port.writeLine("ATZ");
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(watcher, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(::cfgetospeed(&after), B2400);
    EXPECT_EQ(::cfgetispeed(&after), B2400);
    for (std::size_t i = 0; i < NCCS; ++i) EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "c_cc " << i;
    ::close(watcher);
}

TEST_F(SerialPortTest, ClosedPortRefusesFurtherUse) {
    SerialPort port = SerialPort::open(modem.setting(), locks.path());
    port.close();
    // Closing twice must do no harm; the second call finds nothing left to release.
    port.close();
    EXPECT_FALSE(port.isOpen());
    // After closing, use is refused with a message of its own, distinct from the one for a device
    // that has vanished. The descriptor becomes -1, an entry that poll ignores.
    EXPECT_EQ(reasonOf([&] { port.writeLine("ATZ"); }), "THE PORT IS NOT OPEN");
    EXPECT_EQ(reasonOf([&] { port.readWaiting(); }), "THE PORT IS NOT OPEN");
    EXPECT_EQ(port.descriptor(), -1);
}

}  // namespace
}  // namespace telidx::platform
