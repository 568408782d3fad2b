// What the fuzz targets share: failing loudly on a broken property, a
// scratch directory for readers that take their input from files, and a
// console on a scripted terminal and a virtual clock over that directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/scripted_terminal.h"

namespace telidx::fuzz {

// Prints what broke and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

inline void require(bool condition, std::string_view what, std::string_view detail = {}) {
    if (!condition) fail(what, detail);
}

// The fuzzer's bytes as text, without a copy: a read past them is a read
// past the fuzzer's own allocation, which the address sanitizer reports.
inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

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
    // Creates or replaces the file with exactly these bytes.
    void write(std::string_view name, std::string_view bytes) const;
    // Removes every file the directory holds.
    void empty() const;

  private:
    std::filesystem::path path_;
};

// A console whose directory is the scratch directory, whose keys come from
// the returned terminal and whose clock is virtual. No printer or lock
// directory outside the scratch directory is ever reached.
struct ScriptedConsole {
    console::ScriptedTerminal* terminal;  // owned by the console
    console::Console console;
};
ScriptedConsole makeScriptedConsole(const std::filesystem::path& directory);

// The text of a screen row with trailing blanks removed.
std::string rowText(const console::Console& console, int row);

}  // namespace telidx::fuzz
