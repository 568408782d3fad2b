// The directory the programs work in, and its files the way the formats
// expect them: names found without regard to case (an exact match wins),
// files read whole, and writes that replace a file atomically so that a full
// disk, a crash or a kill never leaves a half-written file or destroys the
// old one. A write follows a symbolic link only where the kernel's
// protected-symlink rule would, and a name that matches only by letter case
// is written only when it is the user's own file. Names are code page 437
// text; on disk they are UTF-8.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/directory_listing.h"
#include "platform/failure.h"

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
