// Shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <utility>

#include "console/clock.h"

namespace telidx::fuzz {

void fail(std::string_view what, std::string_view detail) {
    // The views need not end in a NUL, so the precision bounds what is printed.
    std::fprintf(stderr, "\n*** property broken: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    if (!detail.empty()) {
        std::fprintf(stderr, "*** detail: [%.*s]\n", static_cast<int>(detail.size()),
                     detail.data());
    }
    std::abort();
}

std::size_t FuzzInput::integralInRange(std::size_t min, std::size_t max) {
    if (min > max) fail("an empty range of choices");
    const std::uint64_t range = static_cast<std::uint64_t>(max - min);
    std::uint64_t result = 0;
    std::size_t taken = 0;
    // A range of 255 takes one byte, 256 takes two and 0 takes none. The width is tested first
    // because shifting a 64-bit value by 64 is undefined.
    while (taken < sizeof(std::size_t) * CHAR_BIT && (range >> taken) > 0 && size_ != 0) {
        --size_;
        result = (result << CHAR_BIT) | data_[size_];
        taken += CHAR_BIT;
    }
    // For the full 64-bit range, range + 1 would wrap to 0 and the remainder would divide by zero.
    if (range != UINT64_MAX) result %= range + 1;
    return min + static_cast<std::size_t>(result);
}

std::string FuzzInput::randomLengthString(std::size_t maxLength) {
    std::string text;
    for (std::size_t i = 0; i < maxLength && size_ != 0; ++i) {
        char next = static_cast<char>(*data_++);
        --size_;
        if (next == '\\' && size_ != 0) {
            next = static_cast<char>(*data_++);
            --size_;
            if (next != '\\') break;
        }
        text += next;
    }
    return text;
}

std::vector<std::uint8_t> FuzzInput::remainingBytesCopy() {
    std::vector<std::uint8_t> bytes(data_, data_ + size_);
    // Must come before size_ is cleared, or data_ would not move.
    data_ += size_;
    size_ = 0;
    return bytes;
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telidx-fuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot create a scratch directory", pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // With an error code remove_all does not throw on a failed removal; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also sees a late write error, as well as a
    // failed open.
    out.close();
    if (!out) fail("cannot write a scratch file", name);
}

void ScratchDirectory::empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        std::filesystem::remove_all(entry.path());
    }
}

ScriptedConsole makeScriptedConsole() {
    auto terminal = std::make_unique<terminal::ScriptedTerminal>();
    // Taken before the move, which leaves the unique_ptr null; the terminal itself stays at the
    // same address.
    terminal::ScriptedTerminal* keys = terminal.get();
    return {keys, console::Console(std::move(terminal), std::make_unique<console::VirtualClock>())};
}

std::string rowText(const console::Console& console, int row) {
    std::string text = console.screen().rowText(row);
    // On an all-blank row npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace telidx::fuzz
