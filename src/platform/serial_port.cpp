// The modem's serial port: termios raw 8N1, exclusive use through flock, a
// UUCP lock file and TIOCEXCL, every wait bounded by poll.
//
// Lock file names: LCK.. followed by the device's path below /dev with "/"
// turned into "_" (/dev/ttyS0 gives LCK..ttyS0, /dev/pts/3 gives
// LCK..pts_3), after symbolic links are followed so that every name of one
// device takes the same lock. A device outside /dev uses its last name.
// A port setting without a speed ("COM2:") opens at 300 bits per second,
// the old default of a communications port.
//
// The program's own terminal is refused before anything is written or set:
// the controlling terminal under any name (/dev/tty included) and the
// device of standard input, output or error. Writing the modem's strings
// there would change the user's terminal and read the user's keys as the
// modem's answer.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "posix/writes.h"
#include "text/ascii.h"

namespace telidx::platform {
namespace fs = std::filesystem;

namespace {

constexpr const char* kInUse = "THE PORT IS IN USE BY ANOTHER PROGRAM";
constexpr const char* kNotOpen = "THE PORT IS NOT OPEN";
constexpr const char* kGone = "THE DEVICE IS NOT CONNECTED";
constexpr const char* kOwnTerminal = "THAT DEVICE IS THIS PROGRAM'S OWN TERMINAL";
constexpr int kDefaultSpeed = 300;

// A port another program holds.
class InUse : public Failure {
  public:
    InUse() : Failure(kInUse) {}
};

struct SpeedCode {
    int bitsPerSecond;
    speed_t code;
};

constexpr std::array kSpeeds{
    SpeedCode{50, B50},           SpeedCode{75, B75},           SpeedCode{110, B110},
    SpeedCode{134, B134},         SpeedCode{150, B150},         SpeedCode{200, B200},
    SpeedCode{300, B300},         SpeedCode{600, B600},         SpeedCode{1200, B1200},
    SpeedCode{1800, B1800},       SpeedCode{2400, B2400},       SpeedCode{4800, B4800},
    SpeedCode{9600, B9600},       SpeedCode{19200, B19200},     SpeedCode{38400, B38400},
    SpeedCode{57600, B57600},     SpeedCode{115200, B115200},   SpeedCode{230400, B230400},
    SpeedCode{460800, B460800},   SpeedCode{500000, B500000},   SpeedCode{576000, B576000},
    SpeedCode{921600, B921600},   SpeedCode{1000000, B1000000}, SpeedCode{1152000, B1152000},
    SpeedCode{1500000, B1500000}, SpeedCode{2000000, B2000000}, SpeedCode{2500000, B2500000},
    SpeedCode{3000000, B3000000}, SpeedCode{3500000, B3500000}, SpeedCode{4000000, B4000000},
};

std::optional<speed_t> speedCode(int bitsPerSecond) {
    for (const SpeedCode& speed : kSpeeds) {
        if (speed.bitsPerSecond == bitsPerSecond) return speed.code;
    }
    return std::nullopt;
}

// The digits of a speed up to the first comma; empty gives the default.
int parseSpeed(std::string_view text) {
    text = text::trimBlanks(text.substr(0, text.find(',')));
    if (text.empty()) return kDefaultSpeed;
    if (text.size() > 8 || text.find_first_not_of("0123456789") != std::string_view::npos) {
        throw Failure("THE PORT SPEED IS NOT A NUMBER");
    }
    const int speed = std::stoi(std::string(text));
    if (!speedCode(speed))
        throw Failure("THE PORT SPEED " + std::string(text) + " IS NOT SUPPORTED");
    return speed;
}

std::optional<int> comPortNumber(std::string_view portSetting) {
    if (portSetting.size() < 5 || portSetting[4] != ':') return std::nullopt;
    const bool isCom = text::upperAscii(portSetting.substr(0, 3)) == "COM";
    if (!isCom || (portSetting[3] != '1' && portSetting[3] != '2')) return std::nullopt;
    return portSetting[3] - '0';
}

std::string comPortDevice(int port) {
    return "/dev/ttyS" + std::to_string(port - 1);
}

std::string lockNameOf(const std::string& device) {
    std::error_code error;
    fs::path real = fs::canonical(device, error);
    if (error) real = device;
    const fs::path relative = real.lexically_relative("/dev");
    std::string name;
    if (relative.empty() || *relative.begin() == "..") {
        name = real.filename().string();
    } else {
        for (const fs::path& part : relative) {
            if (!name.empty()) name += '_';
            name += part.string();
        }
    }
    return "LCK.." + name;
}

// What a lock file holds: the owner's process number in ASCII (ten
// columns and a line feed, as HDB UUCP and the lock libraries write it) or,
// in the old binary form, as the four bytes of an int.
std::optional<pid_t> pidInLock(std::string_view bytes) {
    constexpr std::string_view kAsciiBytes = "0123456789 \n";
    if (bytes.size() == sizeof(std::int32_t) &&
        bytes.find_first_not_of(kAsciiBytes) != std::string_view::npos) {
        std::int32_t pid = 0;
        std::memcpy(&pid, bytes.data(), sizeof pid);
        return pid;
    }
    long pid = 0;
    if (std::sscanf(std::string(bytes).c_str(), "%ld", &pid) != 1) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// The process the lock file names; nullopt when it names none (empty,
// unreadable, not a number). Never waits: a FIFO in its place is no lock.
std::optional<pid_t> lockOwner(const fs::path& lockFile) {
    const posix::UniqueFd fd(
        ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return std::nullopt;
    char text[32] = {};
    const ssize_t got = ::read(fd.get(), text, sizeof text - 1);
    if (got <= 0) return std::nullopt;
    return pidInLock(std::string_view(text, static_cast<std::size_t>(got)));
}

bool isAlive(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

enum class LockResult { Taken, InUse, Unavailable };

LockResult tryCreateLock(const fs::path& lockFile) {
    const posix::UniqueFd fd(
        ::open(lockFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd.valid()) return errno == EEXIST ? LockResult::InUse : LockResult::Unavailable;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    if (!posix::writeAll(fd.get(), std::string_view(text, static_cast<std::size_t>(length)))
             .complete()) {
        ::unlink(lockFile.c_str());
        return LockResult::Unavailable;
    }
    return LockResult::Taken;
}

// The lock file we wrote, or an empty path when the lock directory cannot
// be written. A lock that names no live process (its process is gone, or it
// is empty, unreadable or holds no number) is stale and replaced, as the
// lock libraries do; one that names a live process is held.
fs::path takeLockFile(const fs::path& lockDirectory, const std::string& device) {
    const fs::path lockFile = lockDirectory / lockNameOf(device);
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (tryCreateLock(lockFile)) {
            case LockResult::Taken:
                return lockFile;
            case LockResult::Unavailable:
                return {};
            case LockResult::InUse:
                break;
        }
        const auto owner = lockOwner(lockFile);
        if (owner && isAlive(*owner)) throw Failure(kInUse);
        ::unlink(lockFile.c_str());
    }
    throw Failure(kInUse);
}

void releaseLockFile(const fs::path& lockFile) {
    if (lockFile.empty()) return;
    if (lockOwner(lockFile) == ::getpid()) ::unlink(lockFile.c_str());
}

bool isOwnTerminal(int fd) {
    const pid_t session = ::tcgetsid(fd);
    if (session >= 0 && session == ::getsid(0)) return true;
    struct stat device {};
    if (::fstat(fd, &device) != 0) return false;
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat status {};
        if (::fstat(standard, &status) == 0 && S_ISCHR(status.st_mode) &&
            status.st_rdev == device.st_rdev) {
            return true;
        }
    }
    return false;
}

// The device set up as the modem's line; its modes before are kept to be
// put back.
posix::TerminalModes takeAsSerialLine(int fd, int bitsPerSecond) {
    std::optional<posix::TerminalModes> modes = posix::TerminalModes::read(fd);
    if (!modes) failWithErrno(errno);
    if (!modes->apply(posix::serialLineModes(modes->original(), *speedCode(bitsPerSecond)))) {
        failWithErrno(errno);
    }
    // Whatever the modem said before this opening is not an answer to us.
    ::tcflush(fd, TCIFLUSH);
    return std::move(*modes);
}

bool hungUp(short revents) {
    return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// A hung-up terminal reports input too (the end of a file) beside the
// hang-up.
bool reportsHangUp(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && hungUp(entry.revents);
}

[[noreturn]] void throwReadError(int error) {
    if (error == EIO || error == ENXIO || error == ENODEV) throw Failure(kGone);
    failWithErrno(error);
}

// The device opened for reading and writing without becoming our
// controlling terminal and without waiting for a carrier. Throws Failure
// when it cannot be opened, is no terminal device or is our own terminal.
posix::UniqueFd openTerminalDevice(const std::string& device) {
    posix::UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // A terminal held with TIOCEXCL refuses everyone but root with EBUSY.
    if (!fd.valid() && errno == EBUSY) throw InUse();
    if (!fd.valid()) failWithErrno(errno);
    if (!::isatty(fd.get())) throw Failure("THAT DEVICE IS NOT A SERIAL PORT");
    if (isOwnTerminal(fd.get())) throw Failure(kOwnTerminal);
    return fd;
}

// True when another program holds the terminal with TIOCEXCL, which does
// not keep root out: the opening is refused then, root's included.
bool heldExclusively(int fd) {
    int exclusive = 0;
    return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
}

// While we hold the port, other programs' openings fail with EBUSY, as
// terminal programs keep their ports.
void holdExclusively(int fd) {
    if (::ioctl(fd, TIOCEXCL) != 0) failWithErrno(errno);
}

// Given up before the port is closed: a pseudo-terminal keeps the flag
// after its last close (a serial port drops it), and would shut the next
// opening out.
void releaseExclusiveHold(int fd) {
    ::ioctl(fd, TIOCNXCL);
}

}  // namespace

SerialSetting parseSerialSetting(std::string_view portSetting) {
    if (const auto port = comPortNumber(portSetting)) {
        return {comPortDevice(*port), parseSpeed(portSetting.substr(5))};
    }
    if (portSetting.starts_with('/')) {
        const auto colon = portSetting.rfind(':');
        if (colon == std::string_view::npos) {
            return {std::string(portSetting.substr(0, portSetting.find(','))), kDefaultSpeed};
        }
        return {std::string(portSetting.substr(0, colon)),
                parseSpeed(portSetting.substr(colon + 1))};
    }
    throw Failure("THE PORT NAME IS NOT VALID");
}

std::string serialDeviceName(std::string_view portSetting) {
    if (const auto port = comPortNumber(portSetting)) return comPortDevice(*port);
    const auto colon = portSetting.rfind(':');
    if (colon != std::string_view::npos) return std::string(portSetting.substr(0, colon));
    return std::string(portSetting.substr(0, portSetting.find(',')));
}

SerialPort::SerialPort(posix::UniqueFd fd, std::string device, fs::path lockFile,
                       posix::TerminalModes modes)
    : fd_(std::move(fd)),
      device_(std::move(device)),
      lockFile_(std::move(lockFile)),
      modes_(std::move(modes)) {}

SerialPort SerialPort::open(std::string_view portSetting, const fs::path& lockDirectory) {
    const SerialSetting setting = parseSerialSetting(portSetting);
    posix::UniqueFd fd = openTerminalDevice(setting.device);
    if (heldExclusively(fd.get())) throw InUse();
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) throw Failure(kInUse);
        failWithErrno(errno);
    }
    fs::path lockFile = takeLockFile(lockDirectory, setting.device);
    try {
        holdExclusively(fd.get());
        posix::TerminalModes modes = takeAsSerialLine(fd.get(), setting.speed);
        return SerialPort(std::move(fd), setting.device, std::move(lockFile), std::move(modes));
    } catch (...) {
        releaseExclusiveHold(fd.get());
        releaseLockFile(lockFile);
        throw;
    }
}

void SerialPort::check(std::string_view portSetting) {
    const SerialSetting setting = parseSerialSetting(portSetting);
    try {
        openTerminalDevice(setting.device);
    } catch (const InUse&) {
        // A terminal that another program holds now is a serial port all
        // the same.
    }
}

SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::move(other.fd_)),
      device_(std::move(other.device_)),
      lockFile_(std::exchange(other.lockFile_, {})),
      modes_(std::move(other.modes_)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::move(other.fd_);
        device_ = std::move(other.device_);
        lockFile_ = std::exchange(other.lockFile_, {});
        modes_ = std::move(other.modes_);
    }
    return *this;
}

SerialPort::~SerialPort() {
    close();
}

void SerialPort::close() noexcept {
    if (!fd_.valid()) return;
    // Closing ends a call: DTR is dropped here, since the settings put back
    // may not drop it on close (no HUPCL). A pseudo-terminal has no DTR.
    const int dtr = TIOCM_DTR;
    ::ioctl(fd_.get(), TIOCMBIC, &dtr);
    // TCSANOW: waiting for output to drain could wait without end on a port
    // whose line is held.
    modes_.reset();
    releaseExclusiveHold(fd_.get());
    releaseLockFile(std::exchange(lockFile_, {}));
    ::flock(fd_.get(), LOCK_UN);
    fd_.reset();
}

void SerialPort::writeLine(std::string_view text, std::chrono::milliseconds timeout) {
    if (!fd_.valid()) throw Failure(kNotOpen);
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\r');
    const auto deadline = posix::Clock::now() + timeout;
    const posix::WriteResult written = posix::writeAllUntil(fd_.get(), line, deadline);
    if (written.error == ETIMEDOUT) throw Failure("THE PORT DID NOT TAKE THE DATA IN TIME");
    if (!written.complete()) throwReadError(written.error);
}

bool SerialPort::atEnd() {
    if (!fd_.valid()) throw Failure(kNotOpen);
    pollfd entry{fd_.get(), POLLIN, 0};
    const int ready = ::poll(&entry, 1, 0);
    if (ready < 0) return true;
    if (entry.revents & POLLIN) return false;
    if (hungUp(entry.revents)) throw Failure(kGone);
    return true;
}

std::string SerialPort::readWaiting(std::size_t most) {
    if (!fd_.valid()) throw Failure(kNotOpen);
    std::string received(most, '\0');
    std::size_t got = 0;
    while (got < most) {
        const ssize_t n = ::read(fd_.get(), received.data() + got, most - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (got == 0 && n < 0 && errno != EAGAIN) throwReadError(errno);
        // Reads that never wait say 0 (or EAGAIN) both for "nothing yet"
        // and for a line that was hung up or failed; poll tells them apart,
        // so that a caller waiting in poll for input does not come back at
        // once for ever.
        if (got == 0 && reportsHangUp(fd_.get())) throw Failure(kGone);
        break;
    }
    received.resize(got);
    return received;
}

}  // namespace telidx::platform
