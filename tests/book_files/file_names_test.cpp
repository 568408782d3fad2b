// The names a save accepts are exactly the names whose file the load finds
// again (path separators aside, which are always refused): checked against
// the real listings of real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "phonebook/macro_file.h"
#include "phonebook/phone_book_file.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "text/ascii.h"
#include "text/field_reader.h"

namespace telidx::book_files {
namespace {

// Names of one, eight and nine characters around each character that
// matters to a listing.
std::vector<std::string> candidateNames() {
    const std::string characters = std::string("aZ9-!*?~\x82\x9a\xe1 .,\"'\t/\\") + '\x01';
    std::vector<std::string> names;
    for (const char c : characters) {
        names.push_back(std::string(1, c));
        names.push_back(std::string("abcdefg") + c);
        names.push_back(std::string("abcdefgh") + c);
        names.push_back(std::string(1, c) + "bcdefghij");
    }
    return names;
}

bool hasPathSeparator(std::string_view name) {
    return name.find_first_of("/\\") != std::string_view::npos;
}

// The values of a listing as the loads read them.
std::vector<std::string> listingValues(const platform::Directory& directory,
                                       std::string_view pattern, platform::ListingForm form) {
    const std::string listing = directory.listing(pattern, form);
    text::FieldReader reader(listing);
    std::vector<std::string> values;
    while (std::optional<std::string> value = reader.readField()) values.push_back(*value);
    return values;
}

// Saved as a new file and looked for the way the load looks; false when no
// such file can even be made.
bool phoneBookFound(std::string_view name) {
    const testing::TempDir dir;
    const platform::Directory directory(dir.path());
    try {
        directory.replace(std::string(name) + ".FON", "NOPASSWORD\r\n");
    } catch (const platform::Failure&) {
        return false;
    }
    if (name.size() > 8) return false;  // the load never looks up a longer name
    const std::string key = phonebook::listingKey(name);
    const auto values = listingValues(directory, "*.FON", platform::ListingForm::Full);
    return std::ranges::any_of(values, [&](const std::string& value) {
        return std::string_view(value).substr(0, key.size()) == key;
    });
}

bool macroFileFound(std::string_view name) {
    const testing::TempDir dir;
    const platform::Directory directory(dir.path());
    const std::string file = phonebook::macroFileName(name);
    try {
        directory.replace(file, "\r\n");
    } catch (const platform::Failure&) {
        return false;
    }
    const auto values = listingValues(directory, "*.mac", platform::ListingForm::Bare);
    return std::ranges::find(values, text::upperAscii(file)) != values.end();
}

TEST(FileNames, APhoneBookNameIsAcceptedExactlyWhenTheLoadFindsItsFile) {
    for (const std::string& name : candidateNames()) {
        SCOPED_TRACE("name \"" + name + "\"");
        const bool found = phoneBookFound(name);
        if (phonebook::isPhoneBookName(name)) {
            EXPECT_TRUE(found) << "accepted, but the load would not find it";
        } else if (!hasPathSeparator(name)) {
            EXPECT_FALSE(found) << "refused, though the load would find it";
        }
    }
}

TEST(FileNames, AMacroNameIsAcceptedExactlyWhenTheLoadFindsItsFile) {
    for (const std::string& name : candidateNames()) {
        SCOPED_TRACE("name \"" + name + "\"");
        const bool found = macroFileFound(name);
        if (phonebook::isMacroName(name)) {
            EXPECT_TRUE(found) << "accepted, but the load would not find it";
        } else if (!hasPathSeparator(name.substr(0, 8))) {
            EXPECT_FALSE(found) << "refused, though the load would find it";
        }
    }
}

}  // namespace
}  // namespace telidx::book_files
