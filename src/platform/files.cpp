// Files found by name without regard to case, read whole, and written by
// atomic replacement: a temporary file beside the target, synced, renamed
// over it, the directory synced.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <random>

#include "platform/posix.h"
#include "text/ascii.h"
#include "text/cp437.h"

namespace telidx::platform {
namespace fs = std::filesystem;

namespace {

// Far above any phone book, macro or configuration file; keeps a stray huge
// file or device from filling memory.
constexpr off_t kLargestInputFile = 64L * 1024 * 1024;

constexpr std::size_t kLongestName = 255;  // NAME_MAX of Linux file systems

constexpr const char* kNotAFileName = "THAT IS NOT A VALID FILE NAME";
constexpr const char* kNotAFile = "THAT NAME IS NOT A FILE";

// The name as it is spelled on disk, refused when no file can carry it.
std::string diskName(std::string_view name) {
    std::string onDisk = text::cp437::toUtf8(name);
    if (onDisk.empty() || onDisk == "." || onDisk == ".." ||
        onDisk.find('\0') != std::string::npos) {
        throw Failure(kNotAFileName);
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

// The path of name inside directory: an exact match if one exists, else the
// one entry whose name differs only in letter case, else the name as given.
fs::path resolveName(const fs::path& directory, std::string_view name) {
    const std::string onDisk = text::cp437::toUtf8(name);
    fs::path given = directory / onDisk;
    if (!isPlainName(onDisk) || entryExists(given)) return given;

    const auto folder = posix::openDirectory(directory.empty() ? "." : directory.c_str());
    if (!folder) return given;
    const std::string wanted = text::upperAscii(onDisk);
    std::optional<std::string> match;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view candidate = entry->d_name;
        if (candidate.size() != wanted.size() || text::upperAscii(candidate) != wanted) continue;
        if (match) return given;  // more than one spelling: none is chosen
        match = std::string(candidate);
    }
    return match ? directory / *match : given;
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
    if (replacesFile && S_ISDIR(old.st_mode)) failWithErrno(EISDIR);
    if (replacesFile && !S_ISREG(old.st_mode)) throw Failure(kNotAFile);
    // A rename could replace a write-protected file; it is refused as an
    // ordinary write to it would be.
    if (replacesFile && ::access(replacement.target.c_str(), W_OK) != 0) failWithErrno(errno);
    // Found now rather than at the rename, after everything was written.
    if (replacement.target.filename().string().size() > kLongestName) failWithErrno(ENAMETOOLONG);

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
            failWithErrno(errno);
        }
    }
    if (!replacement.fd.valid()) failWithErrno(EEXIST);
    if (replacesFile) ::fchmod(replacement.fd.get(), old.st_mode & 07777);
    return replacement;
}

void writeBytes(int fd, std::string_view bytes) {
    const posix::ScopedSignalBlock fileSizeLimit(SIGXFSZ);
    posix::writeAll(fd, bytes);
}

void syncDirectory(const fs::path& folder) {
    const posix::UniqueFd directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.valid()) return;
    // Some file systems cannot sync a directory; the rename stands anyway.
    if (::fsync(directory.get()) != 0 && errno != EINVAL && errno != ENOTSUP) failWithErrno(errno);
}

// Syncs and closes the temporary file and renames it over the target. The
// temporary file is removed when any step fails.
void finishReplacement(int fd, const fs::path& temporary, const fs::path& target) {
    const auto failWith = [&](int error) {
        ::unlink(temporary.c_str());
        failWithErrno(error);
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
    if (::fstat(fd, &status) != 0) failWithErrno(errno);
    if (S_ISDIR(status.st_mode)) failWithErrno(EISDIR);
    if (!S_ISREG(status.st_mode)) throw Failure(kNotAFile);
    if (status.st_size > kLargestInputFile) failWithErrno(EFBIG);

    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            failWithErrno(errno);
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<off_t>(text.size()) > kLargestInputFile) failWithErrno(EFBIG);
    }
    return text;
}

}  // namespace

Directory::Directory(fs::path path) : path_(std::move(path)) {}

fs::path Directory::find(std::string_view name) const {
    return resolveName(path_, name);
}

std::string Directory::read(std::string_view name) const {
    diskName(name);
    const fs::path path = find(name);
    // Non-blocking so that a FIFO of that name cannot hang the open; it is
    // then refused as not a file.
    const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) failWithErrno(errno);
    return readWhole(fd.get());
}

void Directory::replace(std::string_view name, std::string_view bytes) const {
    Replacement replacement = startReplacement(path_, name);
    try {
        writeBytes(replacement.fd.get(), bytes);
    } catch (const Failure&) {
        ::unlink(replacement.temporary.c_str());
        throw;
    }
    finishReplacement(replacement.fd.release(), replacement.temporary, replacement.target);
}

bool Directory::holds(std::string_view name) const {
    return entryExists(find(name));
}

std::string Directory::listing(std::string_view pattern, ListingForm form) const {
    return listDirectory(path_, pattern, form);
}

}  // namespace telidx::platform
