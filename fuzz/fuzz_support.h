// What the fuzz targets share: the entry point both builds call (libFuzzer's
// main, or the corpus replay), failing loudly on a broken property, the
// fuzzer's bytes taken apart into choices, and for the targets that run a
// whole screen flow a scratch directory and a console on a scripted terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "terminal/scripted_terminal.h"

// Each target defines it; it returns 0 and aborts when a property breaks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace telidx::fuzz {

// Prints what broke and aborts, so that libFuzzer keeps the input as a crash
// and the replay test fails.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

inline void require(bool condition, std::string_view what, std::string_view detail = {}) {
    if (!condition) fail(what, detail);
}

// The fuzzer's bytes as text, without a copy: a read past them is a read
// past the fuzzer's own allocation, which the address sanitizer reports.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Choices taken from the fuzzer's bytes, as libFuzzer's FuzzedDataProvider
// takes them (integers from the back, strings from the front, a backslash
// and any byte but a second backslash ending a string), so that a seed means
// the same to the libFuzzer build and to the replay build, which has no
// libFuzzer headers.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t remainingBytes() const { return size_; }
    // min + (bytes from the back, as many as the range needs) % (range + 1);
    // min when no byte is left.
    std::size_t integralInRange(std::size_t min, std::size_t max);
    bool boolean() { return (integralInRange(0, 255) & 1) != 0; }
    std::string randomLengthString(std::size_t maxLength);
    // The bytes not yet taken, in a buffer of exactly their size.
    std::vector<std::uint8_t> remainingBytesCopy();

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A fresh directory under the temporary directory, removed with its
// contents when the value goes. A target makes one per process and reuses
// it for every input.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Creates or replaces the file with exactly these bytes. Not synced: the
    // files live only for one input.
    void write(std::string_view name, std::string_view bytes) const;
    // Removes every file the directory holds.
    void empty() const;

  private:
    std::filesystem::path path_;
};

// A console on a scripted terminal and a virtual clock; keys are typed
// through the terminal pointer, which the console owns.
struct ScriptedConsole {
    terminal::ScriptedTerminal* terminal;
    console::Console console;
};
ScriptedConsole makeScriptedConsole();

// The text of a screen row with trailing blanks removed.
std::string rowText(const console::Console& console, int row);

}  // namespace telidx::fuzz
