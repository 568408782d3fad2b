// Directory listings made in the process, in the layout the old command shell
// gave them, so that nothing is ever written into the user's directory.
//
// Full form: four heading lines, then one line per matching file with the
// name in capitals blank-filled in columns 1-8, a blank in column 9 and the
// extension in columns 10-12, then size, date and time; then two total lines.
// Numbers carry no commas. Bare form: one NAME.EXT line per file, capitals.
// Names that do not fit 8.3 are shown whole in capitals. Only regular files
// are listed; names starting with "." (hidden, and our temporary files) are
// left out. Files are listed in name order; lines end in CR LF.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace telidx::platform {

enum class ListingForm { Full, Bare };

// pattern: a DOS wildcard such as "*.*", "*.FON", "*.mac", matched without
// regard to case. Throws Failure when the directory cannot be read.
std::string listDirectory(const std::filesystem::path& directory, std::string_view pattern,
                          ListingForm form);

// The listing name of a file: "MYBOOK   FON" for mybook.fon; a name that does
// not fit 8.3 comes back whole in capitals (fitsEightDotThree false).
struct ListingName {
    std::string text;
    bool fitsEightDotThree;
};
ListingName listingNameOf(std::string_view fileName);

bool matchesPattern(std::string_view fileName, std::string_view pattern);

}  // namespace telidx::platform
