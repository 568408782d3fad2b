// Temporary directories for tests.
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace telidx::testing {

// Gives a test its own directory and whole-file access to names inside it. mkdtemp() fills in the
// X's of pattern in place and creates the directory, so pattern then holds the path. Reads and
// writes are binary, which keeps CRLF line ends byte for byte.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telidx-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Errors land in this value, because an exception leaving a destructor would end the test
    // program.
    std::error_code ignored;
    // Tests may leave directories without write permission behind.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets the stream's fail state, so this check covers a missing directory
    // too.
    if (!out) throw std::runtime_error("cannot write test file " + std::string(name));
}

std::string TempDir::read(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read test file " + std::string(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(std::string_view name) const {
    return std::filesystem::exists(path_ / name);
}

}  // namespace telidx::testing
