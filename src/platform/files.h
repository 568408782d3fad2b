// The directory the programs work in, and its files the way the formats
// expect them: names found without regard to case (an exact match wins),
// files read whole, and writes that replace a file atomically so that a full
// disk, a crash or a kill never leaves a half-written file or destroys the
// old one. Names are code page 437 text; on disk they are UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/directory_listing.h"
#include "platform/failure.h"

namespace telidx::platform {

class Directory {
  public:
    explicit Directory(std::filesystem::path path = ".");

    const std::filesystem::path& path() const { return path_; }
    // The path a name stands for: an exact match if one exists, else the one
    // entry whose name differs only in letter case, else the name as given.
    std::filesystem::path find(std::string_view name) const;

    // The whole file. Throws Failure when it cannot be opened or read, or is
    // no regular file, or is far larger than any file of the programs.
    std::string read(std::string_view name) const;
    // Creates or replaces the file with the bytes: written to a temporary
    // file beside it, synced and renamed over it. Throws Failure; the old
    // file then stays as it was and no temporary file is left.
    void replace(std::string_view name, std::string_view bytes) const;
    // True when any directory entry has the name (in any letter case).
    bool holds(std::string_view name) const;
    // The listing of the files matching a DOS wildcard. Throws Failure when
    // the directory cannot be read.
    std::string listing(std::string_view pattern, ListingForm form) const;

  private:
    std::filesystem::path path_;
};

}  // namespace telidx::platform
