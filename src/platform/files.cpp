// Files found by name without regard to case, read whole, and written by
// atomic replacement: a temporary file beside the target, synced, renamed
// over it, the directory synced. A write works on descriptors of the
// folders it resolved, so the entry it checked is the entry it writes.
#include "platform/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <optional>
#include <random>
#include <vector>

#include "posix/descriptors.h"
#include "posix/signal_block.h"
#include "posix/writes.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/secret.h"

namespace telidx::platform {
namespace fs = std::filesystem;

namespace {

constexpr off_t kLargestInputFile = static_cast<off_t>(kLargestInput);

constexpr std::size_t kLongestName = 255;  // NAME_MAX of Linux file systems

// The kernel gives up after as many links in one look-up.
constexpr int kMostLinksFollowed = 40;

constexpr const char* kNotAFileName = "THAT IS NOT A VALID FILE NAME";
constexpr const char* kNotAFile = "THAT NAME IS NOT A FILE";
constexpr const char* kForeignLink = "THAT NAME IS ANOTHER USER'S LINK IN A SHARED DIRECTORY";
constexpr const char* kCaseForeignFile =
    "THAT NAME IS ANOTHER USER'S FILE SPELLED IN OTHER LETTERS";
constexpr const char* kCaseLink = "THAT NAME IS A LINK SPELLED IN OTHER LETTERS";
constexpr const char* kLinkLoop = "THAT NAME IS A LOOP OF LINKS";
constexpr const char* kForeignFile = "THAT NAME IS ANOTHER USER'S FILE IN A SHARED DIRECTORY";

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

// How a name stands in its directory.
struct Spelling {
    std::string name;        // as on disk
    bool otherCase = false;  // an entry that differs from the name only in letter case
    bool exists = false;     // an entry has the name, in some letter case
};

// An exact match if one exists, else the one entry whose name differs only
// in letter case, else the name as given.
Spelling spellingIn(const fs::path& directory, std::string_view name) {
    std::string onDisk = text::cp437::toUtf8(name);
    if (entryExists(directory / onDisk)) return {std::move(onDisk), false, true};
    if (!isPlainName(onDisk)) return {std::move(onDisk)};

    const auto folder = posix::openDirectory(directory.empty() ? "." : directory.c_str());
    if (!folder) return {std::move(onDisk)};
    const std::string wanted = text::upperAscii(onDisk);
    std::optional<std::string> match;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view candidate = entry->d_name;
        if (candidate.size() != wanted.size() || text::upperAscii(candidate) != wanted) continue;
        // More than one spelling: none is chosen.
        if (match) return {std::move(onDisk), false, true};
        match = std::string(candidate);
    }
    if (!match) return {std::move(onDisk)};
    return {std::move(*match), true, true};
}

fs::path resolveName(const fs::path& directory, std::string_view name) {
    return directory / spellingIn(directory, name).name;
}

std::string randomSuffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(8, ' ');
    for (char& c : suffix) c = kAlphabet[pick(source)];
    return suffix;
}

// A directory entry held by a descriptor of its folder, so that the entry
// that was checked is the one written: no path is looked up twice.
struct Place {
    posix::UniqueFd folder;
    std::string name;
};

posix::UniqueFd openFolder(int at, const std::string& path) {
    // Reading is needed only to sync the folder; one that grants search and
    // write alone is still written to.
    int fd = ::openat(at, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES)
        fd = ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) failWithErrno(errno);
    return posix::UniqueFd(fd);
}

// The entry a path names, its folder looked up from at ("a/b" is b in a).
Place placeOf(int at, std::string_view path) {
    const auto slash = path.rfind('/');
    std::string folder = slash == std::string_view::npos ? "." : std::string(path.substr(0, slash));
    if (folder.empty()) folder = "/";
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    if (name.empty() || name == "." || name == "..") throw Failure(kNotAFileName);
    return {openFolder(at, folder), std::move(name)};
}

// The entry itself, a link not followed; nullopt when there is none.
std::optional<struct stat> entryStatus(const Place& place) {
    struct stat status {};
    if (::fstatat(place.folder.get(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        return status;
    }
    if (errno != ENOENT) failWithErrno(errno);
    return std::nullopt;
}

// The kernel's protected-symlink rule: in a folder that is sticky and
// writable by anyone, a link is followed only by its owner, or when the
// folder's owner made it.
bool kernelWouldFollow(const struct stat& folder, const struct stat& link) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The kernel's protected-regular rule: in a folder that is sticky and
// writable by its group or anyone, a file is opened for a write that may
// create it only by its owner or the folder's owner; root included, so
// that no one is tricked into writing through another user's file there.
bool kernelWouldWriteInto(const struct stat& folder, const struct stat& file) {
    const bool shared =
        (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & (S_IWOTH | S_IWGRP)) != 0;
    return !shared || file.st_uid == ::geteuid() || file.st_uid == folder.st_uid;
}

std::string linkText(const Place& link) {
    std::string text(PATH_MAX, '\0');
    const ssize_t length =
        ::readlinkat(link.folder.get(), link.name.c_str(), text.data(), text.size());
    if (length < 0) failWithErrno(errno);
    if (static_cast<std::size_t>(length) == text.size()) failWithErrno(ENAMETOOLONG);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// The entry that the links from place lead to, each link followed only
// where the kernel would follow it. A link to a file that is not there
// leads to the new file.
Place followLinks(Place place, struct stat entry) {
    for (int followed = 0; S_ISLNK(entry.st_mode); ++followed) {
        if (followed == kMostLinksFollowed) throw Failure(kLinkLoop, ELOOP);
        struct stat folder {};
        if (::fstat(place.folder.get(), &folder) != 0) failWithErrno(errno);
        if (!kernelWouldFollow(folder, entry)) throw Failure(kForeignLink, EACCES);
        place = placeOf(place.folder.get(), linkText(place));
        const std::optional<struct stat> next = entryStatus(place);
        if (!next) break;
        entry = *next;
    }
    return place;
}

// A name that matched an entry only by letter case stands for it only when
// the entry is the user's own regular file: another user's file or link
// that merely looks like the typed name is never written through.
void checkOtherSpelling(const Place& place, const struct stat& entry) {
    if (S_ISDIR(entry.st_mode)) failWithErrno(EISDIR);
    if (S_ISLNK(entry.st_mode)) throw Failure(kCaseLink, EACCES);
    if (!S_ISREG(entry.st_mode)) throw Failure(kNotAFile);
    if (::faccessat(place.folder.get(), place.name.c_str(), W_OK, 0) != 0) failWithErrno(errno);
    if (entry.st_uid != ::geteuid()) throw Failure(kCaseForeignFile, EACCES);
}

// Where a write under name goes: the entry of that name, or the file its
// links lead to.
Place writePlace(const fs::path& directory, std::string_view name) {
    diskName(name);
    const Spelling spelling = spellingIn(directory, name);
    const posix::UniqueFd base = openFolder(AT_FDCWD, directory.empty() ? "." : directory.string());
    Place place = placeOf(base.get(), spelling.name);
    const std::optional<struct stat> entry = entryStatus(place);
    if (!entry) return place;
    if (spelling.otherCase) checkOtherSpelling(place, *entry);
    return followLinks(std::move(place), *entry);
}

// Where a write to exactly the path goes: its entry, or the file its
// links lead to.
Place exactWritePlace(const fs::path& path) {
    Place place = placeOf(AT_FDCWD, path.string());
    const std::optional<struct stat> entry = entryStatus(place);
    if (!entry) return place;
    return followLinks(std::move(place), *entry);
}

// The file a write replaces, when there is one; refused when it is no
// regular file or may not be written.
std::optional<struct stat> replacedFile(const Place& target) {
    struct stat old {};
    if (::fstatat(target.folder.get(), target.name.c_str(), &old, 0) != 0) {
        if (errno == ENOENT) return std::nullopt;
        failWithErrno(errno);
    }
    if (S_ISDIR(old.st_mode)) failWithErrno(EISDIR);
    if (!S_ISREG(old.st_mode)) throw Failure(kNotAFile);
    // A rename could replace a write-protected file; it is refused as an
    // ordinary write to it would be.
    if (::faccessat(target.folder.get(), target.name.c_str(), W_OK, 0) != 0) failWithErrno(errno);
    struct stat folder {};
    if (::fstat(target.folder.get(), &folder) != 0) failWithErrno(errno);
    if (!kernelWouldWriteInto(folder, old)) throw Failure(kForeignFile, EACCES);
    return old;
}

// The start of /proc/self/status, which holds the umask on its second line.
std::string statusStart() {
    const posix::UniqueFd fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    std::string text(4096, '\0');
    std::size_t used = 0;
    while (fd.valid() && used < text.size()) {
        const ssize_t got = ::read(fd.get(), text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    return text;
}

// The octal value of the "Umask:" line of the status text; nullopt when
// the kernel does not tell it.
std::optional<mode_t> umaskIn(std::string_view status) {
    constexpr std::string_view kKey = "Umask:";
    std::size_t at = status.starts_with(kKey) ? 0 : status.find("\nUmask:");
    if (at == std::string_view::npos) return std::nullopt;
    if (at != 0) ++at;
    std::string_view value = status.substr(at + kKey.size());
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    mode_t mask = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '7') break;
        mask = static_cast<mode_t>(mask * 8 + static_cast<mode_t>(digit - '0'));
    }
    return mask;
}

// The umask, read without changing it where the system tells it.
mode_t processUmask() {
    if (const auto mask = umaskIn(statusStart())) return *mask;
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mask;
}

mode_t newFileMode(NewFileMode mode) {
    return mode == NewFileMode::OwnerOnly ? 0600 : 0666 & ~processUmask();
}

// The old file's mode, never with its setuid or setgid bit: the new bytes
// are not the program that was trusted with them.
mode_t keptMode(const struct stat& old) {
    return old.st_mode & 01777;
}

// Gives the new file the old one's owner and group where the process may
// (root may give it away; others may keep a group they belong to).
void keepOwner(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid)) return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
    [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
}

void syncFolder(int folder) {
    // Some file systems cannot sync a directory, and a folder opened for
    // search alone cannot be synced; the rename stands anyway.
    if (::fsync(folder) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EBADF) {
        failWithErrno(errno);
    }
}

// The bytes of a write on their way: a file under a hidden temporary name
// in the target's folder, created for its owner alone (a write cut short
// leaves it behind, and it may hold a password line), removed again unless
// it was given its real name.
class TemporaryFile {
  public:
    TemporaryFile(int folder, std::string_view targetName) : folder_(folder) {
        // A leading "." keeps the file out of listings; the name is cut so
        // the temporary name fits even when the target's name is long.
        const std::string stem = "." + std::string(targetName.substr(0, 64)) + ".";
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts && !fd_.valid(); ++attempt) {
            std::string candidate = stem + randomSuffix();
            const int fd = ::openat(folder, candidate.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
            if (fd >= 0) {
                fd_.reset(fd);
                name_ = std::move(candidate);
            } else if (errno != EEXIST) {
                failWithErrno(errno);
            }
        }
        if (!fd_.valid()) failWithErrno(EEXIST);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!name_.empty()) ::unlinkat(folder_, name_.c_str(), 0);
    }

    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }

    // Writes the bytes and syncs them to the disk.
    void write(std::string_view bytes) const {
        {
            const posix::ScopedSignalBlock fileSizeLimit(SIGXFSZ);
            if (const posix::WriteResult written = posix::writeAll(fd_.get(), bytes);
                !written.complete()) {
                failWithErrno(written.error);
            }
        }
        if (::fsync(fd_.get()) != 0) failWithErrno(errno);
    }
    // The file has its real name now: it stays.
    void keep() { name_.clear(); }

  private:
    // Held from before the file exists until it has gone or has its name:
    // a signal that ends the program waits until then.
    posix::TerminationSignalBlock held_;
    int folder_;
    std::string name_;
    posix::UniqueFd fd_;
};

// Gives the temporary file the name unless an entry holds it, atomically:
// of two programs claiming one name, one gets it. False when it is taken.
bool claimName(int folder, const std::string& temporary, const std::string& name) {
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) failWithErrno(errno);
    // A file system without the no-replace rename: a hard link claims the
    // name as safely, and the temporary name then goes.
    if (::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return true;
    }
    if (errno == EEXIST) return false;
    failWithErrno(errno);
}

// A larger buffer for a file that grew while it was read; the old one is
// wiped, as the bytes may hold a password line.
void enlarge(std::string& text) {
    std::string larger(text.size() * 2, '\0');
    std::copy(text.begin(), text.end(), larger.begin());
    text::wipe(text);
    text.swap(larger);
}

// The bytes are read into the string that is returned, so no other buffer
// ever holds them; `expected` is how many there should be.
std::string readExpecting(int fd, std::size_t expected) {
    // One byte more than expected, so that the end is seen without a larger
    // buffer.
    std::string text(expected + 1, '\0');
    const auto fail = [&text](int error) {
        text::wipe(text);
        failWithErrno(error);
    };
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) enlarge(text);
        const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
        if (used > static_cast<std::size_t>(kLargestInputFile)) fail(EFBIG);
    }
    text.resize(used);
    return text;
}

std::string readWhole(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) failWithErrno(errno);
    if (S_ISDIR(status.st_mode)) failWithErrno(EISDIR);
    if (!S_ISREG(status.st_mode)) throw Failure(kNotAFile);
    if (status.st_size > kLargestInputFile) failWithErrno(EFBIG);
    return readExpecting(fd, static_cast<std::size_t>(status.st_size));
}

// Writes the bytes in place of the target's file, or as it when there is none.
void replaceAt(const Place& target, std::string_view bytes, NewFileMode mode) {
    const std::optional<struct stat> old = replacedFile(target);
    // Found now rather than at the rename, after everything was written.
    if (target.name.size() > kLongestName) failWithErrno(ENAMETOOLONG);

    TemporaryFile temporary(target.folder.get(), target.name);
    temporary.write(bytes);
    if (old) keepOwner(temporary.fd(), *old);
    if (::renameat(target.folder.get(), temporary.name().c_str(), target.folder.get(),
                   target.name.c_str()) != 0) {
        failWithErrno(errno);
    }
    temporary.keep();
    // Only now, under its real name, may the file be readable by others; a
    // file system that refuses the change leaves it the owner's alone.
    [[maybe_unused]] const int modeSet =
        ::fchmod(temporary.fd(), old ? keptMode(*old) : newFileMode(mode));
    syncFolder(target.folder.get());
}

// A device, pipe or socket: written where it is, since it cannot be
// replaced.
bool isStream(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISDIR(status.st_mode);
}

void writeStraight(const fs::path& path, std::string_view bytes) {
    const posix::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) failWithErrno(errno);
    const posix::ScopedSignalBlock brokenPipe(SIGPIPE);
    if (const posix::WriteResult written = posix::writeAll(fd.get(), bytes); !written.complete()) {
        failWithErrno(written.error);
    }
}

}  // namespace

TerminationGuard::TerminationGuard()
    : signalFd_(::signalfd(-1, &block_.held(), SFD_CLOEXEC | SFD_NONBLOCK)) {}

void TerminationGuard::check() const {
    if (const int signal = block_.pendingTermination()) throw Terminated(signal);
}

InputStream InputStream::openPath(const fs::path& path) {
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) failWithErrno(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) failWithErrno(errno);
    if (S_ISDIR(status.st_mode)) failWithErrno(EISDIR);
    const int raw = fd.get();
    return InputStream(std::move(fd), raw);
}

InputStream InputStream::onDescriptor(int fd) {
    return InputStream(posix::UniqueFd(), fd);
}

std::size_t InputStream::read(std::span<char> buffer, const TerminationGuard* guard) {
    for (;;) {
        if (guard != nullptr) {
            guard->check();
            // Waits for input or for a signal that ends the program,
            // whichever comes first; a regular file is always ready.
            std::array<pollfd, 2> waits{pollfd{fd_, POLLIN, 0},
                                        pollfd{guard->signalFd(), POLLIN, 0}};
            const nfds_t count = guard->signalFd() >= 0 ? 2 : 1;
            if (::poll(waits.data(), count, -1) < 0 && errno != EINTR) failWithErrno(errno);
            guard->check();
        }
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            failWithErrno(errno);
        }
        total_ += static_cast<std::size_t>(got);
        if (total_ > kLargestInput) failWithErrno(EFBIG);
        return static_cast<std::size_t>(got);
    }
}

void writePath(const fs::path& path, std::string_view bytes, NewFileMode mode) {
    if (path.empty()) failWithErrno(ENOENT);
    if (isStream(path)) {
        writeStraight(path, bytes);
        return;
    }
    replaceAt(exactWritePlace(path), bytes, mode);
}

bool entryExists(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

void removeFile(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) failWithErrno(errno);
}

bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

struct PendingFile::Hidden {
    Hidden(posix::UniqueFd folderFd, std::string_view targetName, NewFileMode newMode,
           fs::path path)
        : folder(std::move(folderFd)),
          temporary(folder.get(), targetName),
          mode(newMode),
          directory(std::move(path)) {}

    posix::UniqueFd folder;
    TemporaryFile temporary;
    NewFileMode mode;
    fs::path directory;
};

PendingFile::PendingFile(const Directory& directory, std::string_view nameHint,
                         std::string_view bytes, NewFileMode mode) {
    posix::UniqueFd folder =
        openFolder(AT_FDCWD, directory.path().empty() ? "." : directory.path().string());
    hidden_ =
        std::make_unique<Hidden>(std::move(folder), diskName(nameHint), mode, directory.path());
    hidden_->temporary.write(bytes);
}

PendingFile::PendingFile(PendingFile&&) noexcept = default;
PendingFile& PendingFile::operator=(PendingFile&&) noexcept = default;
PendingFile::~PendingFile() = default;

bool PendingFile::claim(std::string_view name) {
    return !Directory(hidden_->directory).holds(name) && claimChecked(name);
}

bool PendingFile::claimChecked(std::string_view name) {
    Hidden& hidden = *hidden_;
    if (!claimName(hidden.folder.get(), hidden.temporary.name(), diskName(name))) return false;
    hidden.temporary.keep();
    [[maybe_unused]] const int modeSet = ::fchmod(hidden.temporary.fd(), newFileMode(hidden.mode));
    syncFolder(hidden.folder.get());
    return true;
}

std::string readToEnd(int fd) {
    return readExpecting(fd, 0);
}

std::string readPath(const fs::path& path) {
    const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) failWithErrno(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) failWithErrno(errno);
    if (S_ISDIR(status.st_mode)) failWithErrno(EISDIR);
    return readToEnd(fd.get());
}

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

void Directory::replace(std::string_view name, std::string_view bytes, NewFileMode mode) const {
    replaceAt(writePlace(path_, name), bytes, mode);
}

std::optional<std::string> Directory::createUnderFreeName(std::span<const std::string> names,
                                                          std::string_view bytes,
                                                          NewFileMode mode) const {
    if (names.empty()) return std::nullopt;
    const posix::UniqueFd folder = openFolder(AT_FDCWD, path_.empty() ? "." : path_.string());
    TemporaryFile temporary(folder.get(), diskName(names.front()));
    temporary.write(bytes);
    for (const std::string& name : names) {
        if (holds(name) || !claimName(folder.get(), temporary.name(), diskName(name))) continue;
        temporary.keep();
        [[maybe_unused]] const int modeSet = ::fchmod(temporary.fd(), newFileMode(mode));
        syncFolder(folder.get());
        return name;
    }
    return std::nullopt;
}

bool Directory::holds(std::string_view name) const {
    return spellingIn(path_, name).exists;
}

std::optional<std::string> Directory::firstHeld(std::span<const std::string> names) const {
    std::vector<std::string> wanted;
    for (const std::string& name : names) wanted.push_back(text::upperAscii(diskName(name)));
    std::vector<bool> held(names.size(), false);
    const auto folder = posix::openDirectory(path_.empty() ? "." : path_.c_str());
    if (!folder) failWithErrno(errno);
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string candidate = text::upperAscii(entry->d_name);
        for (std::size_t i = 0; i < wanted.size(); ++i) held[i] = held[i] || wanted[i] == candidate;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (held[i]) return names[i];
    }
    return std::nullopt;
}

void Directory::remove(std::string_view name) const {
    diskName(name);
    if (::unlink(find(name).c_str()) != 0 && errno != ENOENT) failWithErrno(errno);
}

std::string Directory::listing(std::string_view pattern, ListingForm form) const {
    return listDirectory(path_, pattern, form);
}

}  // namespace telidx::platform
