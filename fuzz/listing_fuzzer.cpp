// Directory listings: the 8.3 listing name and the wildcard match of
// arbitrary names and patterns, names as they come from the disk (UTF-8)
// and go back to it, and listing text made from fuzzed names read back item
// by item as the start-up scan and the two load dialogues read it.
//
// listingNameOf and matchesPattern are checked against rules written out
// here on their own: an 8.3 split, and a plain wildcard match.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "phonebook/phone_book_file.h"
#include "platform/directory_listing.h"
#include "text/ascii.h"
#include "text/cp437.h"
#include "text/field_reader.h"

namespace telidx::fuzz {
namespace {

using text::upperAscii;

constexpr std::size_t kMostNames = 16;
constexpr std::size_t kLongestName = 64;

std::string trimRight(std::string_view text) {
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The 8.3 form: a base of 1-8 bytes, at most one dot followed by 1-3 bytes,
// no blank, not starting with a dot.
bool fitsEightDotThree(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.find(' ') != std::string_view::npos) {
        return false;
    }
    const auto dot = name.find('.');
    if (dot == std::string_view::npos) return name.size() <= 8;
    const std::string_view extension = name.substr(dot + 1);
    return dot >= 1 && dot <= 8 && !extension.empty() && extension.size() <= 3 &&
           extension.find('.') == std::string_view::npos;
}

void checkListingName(std::string_view name) {
    const platform::ListingName listed = platform::listingNameOf(name);
    require(listed.fitsEightDotThree == fitsEightDotThree(name), "8.3 fit decided otherwise", name);
    if (!listed.fitsEightDotThree) {
        require(listed.text == upperAscii(name), "a long name is not shown whole", listed.text);
        return;
    }
    require(listed.text.size() == 12 && listed.text[8] == ' ', "8.3 layout broken", listed.text);
    const auto dot = name.find('.');
    const std::string base = upperAscii(name.substr(0, dot));
    const std::string extension =
        dot == std::string_view::npos ? std::string() : upperAscii(name.substr(dot + 1));
    require(trimRight(listed.text.substr(0, 8)) == base, "listing base differs", listed.text);
    require(trimRight(listed.text.substr(9)) == extension, "listing extension differs",
            listed.text);
}

// Plain wildcard match: '?' one byte, '*' any run of bytes.
bool wildcardMatches(std::string_view name, std::string_view pattern) {
    std::vector<bool> row(name.size() + 1, false);  // row[j]: pattern so far matches name[0, j)
    row[0] = true;
    for (const char p : pattern) {
        std::vector<bool> next(name.size() + 1, false);
        if (p == '*') {
            bool any = false;
            for (std::size_t j = 0; j <= name.size(); ++j) {
                any = any || row[j];
                next[j] = any;
            }
        } else {
            for (std::size_t j = 1; j <= name.size(); ++j) {
                next[j] = row[j - 1] && (p == '?' || p == name[j - 1]);
            }
        }
        row = std::move(next);
    }
    return row[name.size()];
}

// Case-blind; "*" and "*.*" take every name; "NAME.*" also takes NAME with
// no extension.
bool patternRule(std::string_view name, std::string_view pattern) {
    const std::string n = upperAscii(name);
    const std::string p = upperAscii(pattern);
    if (p == "*" || p == "*.*" || wildcardMatches(n, p)) return true;
    return p.size() > 2 && p.ends_with(".*") && n.find('.') == std::string::npos &&
           wildcardMatches(n, std::string_view(p).substr(0, p.size() - 2));
}

void checkPattern(std::string_view name, std::string_view pattern) {
    require(platform::matchesPattern(name, pattern) == patternRule(name, pattern),
            "wildcard match differs", std::string(name) + " / " + std::string(pattern));
    require(platform::matchesPattern(name, name), "a name does not match itself", name);
    require(platform::matchesPattern(name, "*.*"), "*.* left a name out", name);
}

// Names on disk are UTF-8; inside they are code page 437. A name goes out
// and comes back the same (byte 0 shows as a blank, so it is left out).
void checkNameEncoding(std::string_view bytes) {
    const std::string fromDisk = text::cp437::fromUtf8(bytes);
    require(fromDisk.size() <= bytes.size(), "a name grew on its way in");
    checkListingName(fromDisk);
    if (bytes.find('\0') == std::string_view::npos) {
        require(text::cp437::fromUtf8(text::cp437::toUtf8(bytes)) == bytes,
                "a name does not survive the disk", bytes);
    }
}

std::string fullListing(const std::vector<std::string>& names) {
    std::string text =
        " Volume in drive C has no label\r\n"
        " Volume Serial Number is 0000-0000\r\n"
        " Directory of C:\\FUZZ\r\n"
        "\r\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        char size[32];
        std::snprintf(size, sizeof size, "%10zu 01-02-24  %2zu:05p", i * 977, i % 12 + 1);
        text += platform::listingNameOf(names[i]).text + size + "\r\n";
    }
    char totals[96];
    std::snprintf(totals, sizeof totals, "%9zu file(s) %10d bytes\r\n%28d bytes free\r\n",
                  names.size(), 12345, 67890);
    return text + totals;
}

std::string bareListing(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += upperAscii(name) + "\r\n";
    return text;
}

std::vector<std::string> itemsOf(const std::string& text) {
    const std::vector<char> exact(text.begin(), text.end());
    text::FieldReader reader(std::string_view(exact.data(), exact.size()));
    std::vector<std::string> items;
    std::size_t reads = 0;
    while (!reader.atEnd()) {
        require(++reads <= exact.size(), "more items than bytes");
        items.push_back(*reader.readField());
    }
    return items;
}

bool startsAnItem(const std::vector<std::string>& items, std::string_view key) {
    return std::ranges::any_of(
        items, [key](const std::string& item) { return std::string_view(item).starts_with(key); });
}

// A name the listing keeps in one item: no comma, no quote, no blank at an
// end.
bool isPlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' &&
           name.find_first_of(",\"") == std::string_view::npos && name.front() != ' ' &&
           name.back() != ' ';
}

// A name as a listing shows it: control bytes as "?" (they would end a line
// or the whole text for the item reader).
std::string shownName(std::string_view name) {
    std::string shown(name);
    std::ranges::replace_if(
        shown, [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
    return shown;
}

// The start-up scan finds PHONE.CFG in any company; the phone book load
// finds every NAME.FON; the macro load finds every NAME.MAC.
void checkListings(const std::vector<std::string>& diskNames) {
    std::vector<std::string> names;
    for (const std::string& name : diskNames) names.push_back(shownName(name));
    const std::vector<std::string> full = itemsOf(fullListing(names));
    const std::vector<std::string> bare = itemsOf(bareListing(names));
    for (const std::string& name : names) {
        if (!isPlainName(name)) continue;
        const std::string upper = upperAscii(name);
        if (upper == "PHONE.CFG") {
            require(startsAnItem(full, "PHONE    CFG"), "the start-up scan misses PHONE.CFG");
        }
        if (fitsEightDotThree(name) && upper.ends_with(".FON")) {
            const std::string key = phonebook::listingKey(name.substr(0, name.size() - 4));
            require(startsAnItem(full, key), "the load misses a phone book file", name);
        }
        if (upper.ends_with(".MAC")) {
            require(std::ranges::find(bare, upper) != bare.end(), "the load misses a macro file",
                    name);
        }
    }
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    FuzzInput input(data, size);
    const std::string pattern = input.randomLengthString(kLongestName);
    std::vector<std::string> names;
    while (names.size() < kMostNames && input.remainingBytes() > 0) {
        names.push_back(input.randomLengthString(kLongestName));
    }
    for (const std::string& name : names) {
        checkListingName(name);
        checkPattern(name, pattern);
        checkNameEncoding(name);
    }
    checkListings(names);
    return 0;
}
