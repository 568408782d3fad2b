// Directory listings in the old command shell's layout, made in the process.
//
// Full-form layout of a file line: the 12-column name ("MYBOOK   FON"), the
// size right-aligned in 10 columns, a blank, the date MM-DD-YY, two blanks
// and the time H:MMa or H:MMp right-aligned in 6 columns. The totals are
// "%9d file(s) %10d bytes" and the free space right-aligned to end in the
// same column, followed by " bytes free".
#include "platform/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/failure.h"
#include "posix/descriptors.h"
#include "text/ascii.h"
#include "text/cp437.h"

namespace telidx::platform {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBaseWidth = 8;
constexpr std::size_t kExtensionWidth = 3;

struct ListedFile {
    std::string listingText;  // what the full form shows first, and the sort key
    std::string bareName;     // the name in capitals
    std::string diskName;     // orders names that differ only in case
    std::uint64_t size = 0;
    std::time_t modified = 0;
};

// A pattern in capitals, taken apart once for a whole listing.
struct Pattern {
    explicit Pattern(std::string_view text) : text(text::upperAscii(text)) {
        matchesAll = this->text == "*" || this->text == "*.*";
    }
    std::string text;
    bool matchesAll = false;
};

struct SplitName {
    std::string_view base;
    std::string_view extension;
};

std::optional<SplitName> splitEightDotThree(std::string_view name) {
    if (name.empty() || name.front() == '.') return std::nullopt;
    if (name.find(' ') != std::string_view::npos) return std::nullopt;
    const auto dot = name.find('.');
    if (dot != std::string_view::npos && name.find('.', dot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    SplitName split{name.substr(0, dot), {}};
    if (dot != std::string_view::npos) {
        split.extension = name.substr(dot + 1);
        if (split.extension.empty()) return std::nullopt;
    }
    if (split.base.empty() || split.base.size() > kBaseWidth ||
        split.extension.size() > kExtensionWidth) {
        return std::nullopt;
    }
    return split;
}

bool globMatches(std::string_view name, std::string_view pattern) {
    // Greedy match with a return to the last star: linear for the patterns
    // a listing gets.
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        // A star is a wildcard even where the name holds a "*" itself.
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Regular files, following symbolic links; one stat only where the
// directory entry does not tell the type.
std::optional<struct stat> regularFileStatus(int folder, const dirent& entry, bool needStatus) {
    struct stat status {};
    if (entry.d_type == DT_REG && !needStatus) return status;
    if (entry.d_type != DT_REG && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return std::nullopt;
    }
    if (::fstatat(folder, entry.d_name, &status, 0) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return status;
}

// Names on disk are UTF-8; most are plain ASCII and need no conversion.
// Control bytes show as "?": a line end or the end-of-file mark (26) in one
// name would otherwise cut the listing short for the item reader.
std::string codePageName(std::string_view diskName) {
    const bool ascii = std::all_of(diskName.begin(), diskName.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string name = ascii ? std::string(diskName) : text::cp437::fromUtf8(diskName);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
    return name;
}

bool matchesUpper(std::string_view upperName, const Pattern& pattern) {
    if (pattern.matchesAll || globMatches(upperName, pattern.text)) return true;
    // "NAME.*" also names the file without an extension, as it did on DOS.
    const std::string_view wanted = pattern.text;
    return wanted.size() > 2 && wanted.ends_with(".*") &&
           upperName.find('.') == std::string_view::npos &&
           globMatches(upperName, wanted.substr(0, wanted.size() - 2));
}

std::vector<ListedFile> matchingFiles(const fs::path& directory, std::string_view patternText,
                                      ListingForm form) {
    const auto folder = posix::openDirectory(directory.empty() ? "." : directory.c_str());
    if (!folder) failWithErrno(errno);
    const int folderFd = ::dirfd(folder.get());
    const bool needStatus = form == ListingForm::Full;
    const Pattern pattern(patternText);

    std::vector<ListedFile> files;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(folder.get());
        if (entry == nullptr) {
            if (errno != 0) failWithErrno(errno);
            break;
        }
        if (entry->d_name[0] == '.') continue;
        std::string upperName = text::upperAscii(codePageName(entry->d_name));
        if (!matchesUpper(upperName, pattern)) continue;
        const auto status = regularFileStatus(folderFd, *entry, needStatus);
        if (!status) continue;

        ListedFile file;
        file.listingText = listingNameOf(upperName).text;
        file.bareName = std::move(upperName);
        file.diskName = entry->d_name;
        file.size = static_cast<std::uint64_t>(status->st_size);
        file.modified = status->st_mtime;
        files.push_back(std::move(file));
    }
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        if (const int order = a.listingText.compare(b.listingText); order != 0) return order < 0;
        return a.diskName < b.diskName;
    });
    return files;
}

// The drive-letter form of the directory's absolute path: C:\HOME\USER.
// Commas would split the heading into two items, so they show as "_".
std::string dosDirectoryName(const fs::path& directory) {
    std::error_code error;
    fs::path absolute = fs::absolute(directory, error);
    if (error) absolute = directory;
    std::string name = "C:";
    bool any = false;
    for (const fs::path& part : absolute.lexically_normal().relative_path()) {
        if (part.empty()) continue;
        name += '\\';
        name += text::upperAscii(text::cp437::fromUtf8(part.string()));
        any = true;
    }
    if (!any) name += '\\';
    std::replace(name.begin(), name.end(), ',', '_');
    return name;
}

std::uint64_t freeBytes(const fs::path& directory) {
    struct statvfs volume {};
    if (::statvfs(directory.empty() ? "." : directory.c_str(), &volume) != 0) return 0;
    return static_cast<std::uint64_t>(volume.f_bavail) * volume.f_frsize;
}

void appendLine(std::string& listing, std::string_view line) {
    listing.append(line);
    listing.append("\r\n");
}

std::string fileLine(const ListedFile& file) {
    std::tm local{};
    ::localtime_r(&file.modified, &local);
    const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char when[32];
    std::snprintf(when, sizeof when, " %02d-%02d-%02d  %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                  local.tm_year % 100, hour, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
    char size[32];
    std::snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(file.size));
    return file.listingText + size + when;
}

std::string fullListing(const fs::path& directory, const std::vector<ListedFile>& files) {
    std::string listing;
    listing.reserve(files.size() * 42 + 256);
    appendLine(listing, " Volume in drive C has no label");
    appendLine(listing, " Volume Serial Number is 0000-0000");
    appendLine(listing, " Directory of " + dosDirectoryName(directory));
    appendLine(listing, "");

    std::uint64_t totalBytes = 0;
    for (const ListedFile& file : files) {
        appendLine(listing, fileLine(file));
        totalBytes += file.size;
    }
    char totals[96];
    std::snprintf(totals, sizeof totals, "%9zu file(s) %10llu bytes", files.size(),
                  static_cast<unsigned long long>(totalBytes));
    appendLine(listing, totals);
    std::snprintf(totals, sizeof totals, "%28llu bytes free",
                  static_cast<unsigned long long>(freeBytes(directory)));
    appendLine(listing, totals);
    return listing;
}

std::string bareListing(const std::vector<ListedFile>& files) {
    std::string listing;
    listing.reserve(files.size() * 16);
    for (const ListedFile& file : files) appendLine(listing, file.bareName);
    return listing;
}

}  // namespace

ListingName listingNameOf(std::string_view fileName) {
    const auto split = splitEightDotThree(fileName);
    if (!split) return {text::upperAscii(fileName), false};
    std::string text = text::upperAscii(split->base);
    text.resize(kBaseWidth, ' ');
    text += ' ';
    text += text::upperAscii(split->extension);
    text.resize(kBaseWidth + 1 + kExtensionWidth, ' ');
    return {std::move(text), true};
}

bool matchesPattern(std::string_view fileName, std::string_view pattern) {
    return matchesUpper(text::upperAscii(fileName), Pattern(pattern));
}

std::string listDirectory(const fs::path& directory, std::string_view pattern, ListingForm form) {
    const std::vector<ListedFile> files = matchingFiles(directory, pattern, form);
    return form == ListingForm::Full ? fullListing(directory, files) : bareListing(files);
}

}  // namespace telidx::platform
