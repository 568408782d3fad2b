// The directory the programs work in, and its files the way the formats
// expect them: names found without regard to case (an exact match wins),
// files read whole, and writes that replace a file atomically so that a full
// disk, a crash or a kill never leaves a half-written file or destroys the
// old one. A write follows a symbolic link only where the kernel's
// protected-symlink rule would, and a name that matches only by letter case
// is written only when it is the user's own file. Names are code page 437
// text; on disk they are UTF-8.
//
// The command line's files are Unix paths used as given (no case-blind
// look-up, no code page 437): read piece by piece up to the same size cap,
// written by the same atomic replace (or straight into a device or pipe,
// which cannot be replaced), and new files held under a hidden name until
// they are complete. While a file of the programs is under a hidden name,
// the signals that end a program wait, so that it is finished or removed
// first.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/directory_listing.h"
#include "platform/failure.h"
#include "posix/descriptors.h"
#include "posix/signal_block.h"

namespace telidx::platform {

// Who may read a file that a write creates; a replaced file keeps its mode.
enum class NewFileMode {
    Usual,      // 0666 less the umask, as any program creates files
    OwnerOnly,  // 0600: the file holds a password line
};

// What is left to read of an open file, pipe or terminal, read into the
// string returned and nowhere else (what is read in vain is wiped): it may
// hold a password line. Throws Failure on a read error or when it is far
// larger than any file of the programs.
std::string readToEnd(int fd);

// The file, pipe or terminal at a path, read to its end as readToEnd reads
// it. Throws Failure (its errno kept) when it cannot be opened or read, or
// is a directory.
std::string readPath(const std::filesystem::path& path);

// Far above any phone book, macro or configuration file: what any read of
// the programs takes at most, so that a stray huge file or an endless
// stream cannot fill memory.
inline constexpr std::size_t kLargestInput = 64UL * 1024 * 1024;

// A read or wait ended because a signal that ends the program came: the
// command unwinds (its hidden files go) and the signal then takes its
// course.
class Terminated : public std::exception {
  public:
    explicit Terminated(int signal) : signal_(signal) {}
    int signal() const { return signal_; }
    const char* what() const noexcept override { return "ended by a signal"; }

  private:
    int signal_;
};

// While it lives, the signals that end a program wait (see TerminationSignalBlock);
// a read through an InputStream given it ends with Terminated when one comes.
class TerminationGuard {
  public:
    TerminationGuard();
    // Throws Terminated when a termination signal waits.
    void check() const;
    // Readable while a termination signal waits.
    int signalFd() const { return signalFd_.get(); }

  private:
    posix::TerminationSignalBlock block_;
    posix::UniqueFd signalFd_;
};

// A file, pipe or terminal read piece by piece, kLargestInput bytes at most
// in all (then Failure with EFBIG).
class InputStream {
  public:
    // Exactly the path. Throws Failure (its errno kept) when it cannot be
    // opened or is a directory.
    static InputStream openPath(const std::filesystem::path& path);
    // The descriptor, not closed by the stream (standard input).
    static InputStream onDescriptor(int fd);

    // Up to buffer.size() bytes; 0 at the end. With a guard, a wait for
    // input ends with Terminated when a termination signal comes.
    std::size_t read(std::span<char> buffer, const TerminationGuard* guard = nullptr);

  private:
    InputStream(posix::UniqueFd owned, int fd) : owned_(std::move(owned)), fd_(fd) {}
    posix::UniqueFd owned_;
    int fd_;
    std::size_t total_ = 0;
};

// Writes the bytes at exactly the path: a regular file or none is replaced
// atomically as Directory::replace does (links followed as the kernel
// would follow them, another user's file in a shared sticky folder left
// alone); a device or pipe that is there (/dev/null, /dev/stdout) is
// written straight, as it cannot be replaced. Throws Failure with errno.
void writePath(const std::filesystem::path& path, std::string_view bytes, NewFileMode mode);

// True when the path names a directory entry, a dangling link included.
bool entryExists(const std::filesystem::path& path);

// Removes the file at the path; a file that is not there is no failure.
// Throws Failure with errno.
void removeFile(const std::filesystem::path& path);

// True when both paths exist and are the same file.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

class Directory;

// A new file of the directory, written whole and synced under a hidden
// name, then given a name of its own by claim. Removed when it goes
// unclaimed; the termination signals wait while it is hidden.
class PendingFile {
  public:
    // Throws Failure; nothing is then left.
    PendingFile(const Directory& directory, std::string_view nameHint, std::string_view bytes,
                NewFileMode mode);
    PendingFile(PendingFile&&) noexcept;
    PendingFile& operator=(PendingFile&&) noexcept;
    ~PendingFile();

    // Gives the file the name (code page 437) unless an entry holds it in
    // any letter case, a dangling link included: false then. Throws Failure.
    bool claim(std::string_view name);
    // Gives the file a name that Directory::firstHeld has found free in
    // every letter case; false when an entry of exactly that name came
    // meanwhile. Throws Failure.
    bool claimChecked(std::string_view name);

  private:
    struct Hidden;
    std::unique_ptr<Hidden> hidden_;
};

class Directory {
  public:
    explicit Directory(std::filesystem::path path = ".");

    const std::filesystem::path& path() const { return path_; }
    // The path a name stands for: an exact match if one exists, else the one
    // entry whose name differs only in letter case, else the name as given.
    std::filesystem::path find(std::string_view name) const;

    // The whole file, read into the string returned and nowhere else (what
    // is read in vain is wiped): a file may hold a password line. Throws
    // Failure when it cannot be opened or read, or is no regular file, or is
    // far larger than any file of the programs.
    std::string read(std::string_view name) const;
    // Creates or replaces the file with the bytes: written to a temporary
    // file beside it (mode 0600 until it has its name), synced and renamed
    // over it. A replaced file keeps its owner and group where the process
    // may give them, and its mode without a setuid or setgid bit. A link at
    // the name is followed to the file it names, unless it lies in a folder
    // that is sticky and writable by anyone and neither the user nor the
    // folder's owner made it; a name that differs only in letter case from
    // an entry stands for that entry only when it is the user's own regular
    // file. Throws Failure; the old file then stays as it was and no
    // temporary file is left.
    void replace(std::string_view name, std::string_view bytes,
                 NewFileMode mode = NewFileMode::Usual) const;
    // Writes the bytes as a new file under the first of the names (plain
    // names, no folders) that no directory entry holds in any letter case,
    // a dangling link included. The name is claimed without replacing
    // anything, so two programs never take the same one: a name taken
    // meanwhile passes to the next. nullopt when every name is taken.
    // Throws Failure; no temporary file is then left.
    std::optional<std::string> createUnderFreeName(std::span<const std::string> names,
                                                   std::string_view bytes, NewFileMode mode) const;
    // True when any directory entry has the name (in any letter case).
    bool holds(std::string_view name) const;
    // The first of the names (plain names, code page 437) that an entry
    // holds in any letter case, found in one reading of the directory;
    // nullopt when none is held.
    std::optional<std::string> firstHeld(std::span<const std::string> names) const;
    // Removes the entry the name stands for (as find gives it); a name that
    // no entry holds is no failure. Throws Failure.
    void remove(std::string_view name) const;
    // The listing of the files matching a DOS wildcard. Throws Failure when
    // the directory cannot be read.
    std::string listing(std::string_view pattern, ListingForm form) const;

  private:
    std::filesystem::path path_;
};

}  // namespace telidx::platform
