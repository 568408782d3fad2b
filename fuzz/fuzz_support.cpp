// Shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>

namespace telidx::fuzz {

void fail(std::string_view what, std::string_view detail) {
    std::fprintf(stderr, "\n*** property broken: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    if (!detail.empty()) {
        std::fprintf(stderr, "*** detail: [%.*s]\n", static_cast<int>(detail.size()),
                     detail.data());
    }
    std::abort();
}

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telidx-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot create a scratch directory", pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) fail("cannot write a scratch file", name);
}

void ScratchDirectory::empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        std::filesystem::remove_all(entry.path());
    }
}

ScriptedConsole makeScriptedConsole(const std::filesystem::path& directory) {
    auto terminal = std::make_unique<console::ScriptedTerminal>();
    console::ScriptedTerminal* keys = terminal.get();
    console::ConsoleOptions options;
    options.directory = directory;
    options.printer.deviceDirectory = directory / "no-devices";
    options.printer.spooler = (directory / "no-spooler").string();
    options.lockDirectory = directory / "locks";
    return {keys, console::Console(std::move(terminal), std::make_unique<console::VirtualClock>(),
                                   std::move(options))};
}

std::string rowText(const console::Console& console, int row) {
    std::string text = console.screen().rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace telidx::fuzz
