// Files found by name without regard to case, read whole, and written by
// atomic replacement: a temporary file beside the target, synced, renamed
// over it, the directory synced.
#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <random>
#include <system_error>

#include "console/cp437.h"
#include "console/unique_fd.h"

namespace telidx::console {
namespace fs = std::filesystem;

namespace {

// Far above any phone book, macro or configuration file; keeps a stray huge
// file or device from filling memory.
constexpr off_t kLargestInputFile = 64L * 1024 * 1024;

constexpr std::size_t kLongestName = 255;  // NAME_MAX of Linux file systems

constexpr const char* kNotAFileName = "THAT IS NOT A VALID FILE NAME";
constexpr const char* kNotAFile = "THAT NAME IS NOT A FILE";
constexpr const char* kNotWritten = "THE FILE COULD NOT BE WRITTEN";

[[noreturn]] void throwErrno(int error) {
    throw DeviceError(describeErrno(error));
}

// The name as it is spelled on disk, refused when no file can carry it.
std::string diskName(std::string_view name) {
    std::string onDisk = cp437::toUtf8(name);
    if (onDisk.empty() || onDisk == "." || onDisk == ".." ||
        onDisk.find('\0') != std::string::npos) {
        throw DeviceError(kNotAFileName);
    }
    return onDisk;
}

bool isPlainName(std::string_view onDisk) {
    return !onDisk.empty() && onDisk != "." && onDisk != ".." &&
           onDisk.find('/') == std::string_view::npos &&
           onDisk.find('\0') == std::string_view::npos;
}

bool entryExists(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(8, ' ');
    for (char& c : suffix) c = kAlphabet[pick(source)];
    return suffix;
}

// Where the bytes of a replacement go until it is renamed over its target.
struct Replacement {
    posix::UniqueFd fd;
    fs::path temporary;
    fs::path target;
};

// A symbolic link is followed so that the file it names is replaced, not
// the link.
fs::path replacementTarget(const fs::path& resolved) {
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(resolved, error))) {
        const fs::path followed = fs::canonical(resolved, error);
        if (!error) return followed;
    }
    return resolved;
}

Replacement startReplacement(const fs::path& directory, std::string_view name) {
    diskName(name);
    Replacement replacement;
    replacement.target = replacementTarget(resolveName(directory, name));

    struct stat old {};
    const bool replacesFile = ::stat(replacement.target.c_str(), &old) == 0;
    if (replacesFile && S_ISDIR(old.st_mode)) throwErrno(EISDIR);
    if (replacesFile && !S_ISREG(old.st_mode)) throw DeviceError(kNotAFile);
    // A rename could replace a write-protected file; it is refused as an
    // ordinary write to it would be.
    if (replacesFile && ::access(replacement.target.c_str(), W_OK) != 0) throwErrno(errno);
    // Found now rather than at the rename, after everything was written.
    if (replacement.target.filename().string().size() > kLongestName) throwErrno(ENAMETOOLONG);

    fs::path folder = replacement.target.parent_path();
    if (folder.empty()) folder = ".";
    // A leading "." keeps the file out of listings; the name is cut so the
    // temporary name fits even when the target's name is long.
    const std::string stem = "." + replacement.target.filename().string().substr(0, 64) + ".";
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && !replacement.fd.valid(); ++attempt) {
        const fs::path candidate = folder / (stem + randomSuffix());
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0) {
            replacement.fd.reset(fd);
            replacement.temporary = candidate;
        } else if (errno != EEXIST) {
            throwErrno(errno);
        }
    }
    if (!replacement.fd.valid()) throwErrno(EEXIST);
    if (replacesFile) ::fchmod(replacement.fd.get(), old.st_mode & 07777);
    return replacement;
}

void writeBytes(int fd, std::string_view bytes) {
    const posix::ScopedSignalBlock fileSizeLimit(SIGXFSZ);
    try {
        posix::writeAll(fd, bytes);
    } catch (const std::system_error& error) {
        throwErrno(error.code().value());
    }
}

void syncDirectory(const fs::path& folder) {
    const posix::UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid()) return;
    // Some file systems cannot sync a directory; the rename stands anyway.
    if (::fsync(directory.get()) != 0 && errno != EINVAL && errno != ENOTSUP) throwErrno(errno);
}

// Syncs and closes the temporary file and renames it over the target. The
// temporary file is removed when any step fails.
void finishReplacement(int fd, const fs::path& temporary, const fs::path& target) {
    const auto failWith = [&](int error) {
        ::unlink(temporary.c_str());
        throwErrno(error);
    };
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        failWith(error);
    }
    if (::close(fd) != 0 && errno != EINTR) failWith(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) failWith(errno);
    fs::path folder = target.parent_path();
    syncDirectory(folder.empty() ? fs::path(".") : folder);
}

std::string readWhole(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throwErrno(errno);
    if (S_ISDIR(status.st_mode)) throwErrno(EISDIR);
    if (!S_ISREG(status.st_mode)) throw DeviceError(kNotAFile);
    if (status.st_size > kLargestInputFile) throwErrno(EFBIG);

    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno);
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<off_t>(text.size()) > kLargestInputFile) throwErrno(EFBIG);
    }
    return text;
}

}  // namespace

fs::path resolveName(const fs::path& directory, std::string_view name) {
    const std::string onDisk = cp437::toUtf8(name);
    fs::path given = directory / onDisk;
    if (!isPlainName(onDisk) || entryExists(given)) return given;

    const auto folder = posix::openDirectory(directory.empty() ? "." : directory.c_str());
    if (!folder) return given;
    const std::string wanted = cp437::upperAscii(onDisk);
    std::optional<std::string> match;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view candidate = entry->d_name;
        if (candidate.size() != wanted.size() || cp437::upperAscii(candidate) != wanted) continue;
        if (match) return given;  // more than one spelling: none is chosen
        match = std::string(candidate);
    }
    return match ? directory / *match : given;
}

InputFile::InputFile(std::string text)
    : text_(std::make_shared<const std::string>(std::move(text))), reader_(*text_) {}

InputFile InputFile::open(const fs::path& directory, std::string_view name) {
    diskName(name);
    const fs::path path = resolveName(directory, name);
    // Non-blocking so that a FIFO of that name cannot hang the open; it is
    // then refused as not a file.
    const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) throwErrno(errno);
    return InputFile(readWhole(fd.get()));
}

InputFile InputFile::fromText(std::string text) {
    return InputFile(std::move(text));
}

std::string InputFile::readField() {
    auto item = reader_.readField();
    if (!item) throw DeviceError("INPUT PAST END OF FILE");
    return std::move(*item);
}

std::string InputFile::readLine() {
    auto line = reader_.readLine();
    if (!line) throw DeviceError("INPUT PAST END OF FILE");
    return std::move(*line);
}

OutputFile::OutputFile(int fd, fs::path temporary, fs::path target)
    : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}

OutputFile OutputFile::create(const fs::path& directory, std::string_view name) {
    Replacement replacement = startReplacement(directory, name);
    return OutputFile(replacement.fd.release(), std::move(replacement.temporary),
                      std::move(replacement.target));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temporary_(std::exchange(other.temporary_, {})),
      target_(std::exchange(other.target_, {})) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::exchange(other.fd_, -1);
        temporary_ = std::exchange(other.temporary_, {});
        target_ = std::exchange(other.target_, {});
    }
    return *this;
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::discard() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

void OutputFile::writeLine(std::string_view text) {
    // After a failed write the file is dropped; the target stays as it was.
    if (fd_ < 0) throw DeviceError(kNotWritten);
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text).append("\r\n");
    try {
        writeBytes(fd_, line);
    } catch (const DeviceError&) {
        discard();
        throw;
    }
}

void OutputFile::commit() {
    if (target_.empty()) return;  // committed already, or moved from
    if (fd_ < 0) throw DeviceError(kNotWritten);
    const int fd = std::exchange(fd_, -1);
    const fs::path temporary = std::exchange(temporary_, {});
    finishReplacement(fd, temporary, target_);
    target_.clear();
}

void writeFileAtomically(const fs::path& directory, std::string_view name, std::string_view bytes) {
    Replacement replacement = startReplacement(directory, name);
    try {
        writeBytes(replacement.fd.get(), bytes);
    } catch (const DeviceError&) {
        ::unlink(replacement.temporary.c_str());
        throw;
    }
    finishReplacement(replacement.fd.release(), replacement.temporary, replacement.target);
}

}  // namespace telidx::console
