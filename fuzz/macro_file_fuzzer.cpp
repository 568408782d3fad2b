// The macro file as the macro screen's load reads it: the fuzzed bytes are
// FUZZ.MAC, picked by name from the listing. Either F1 to F10 get the
// file's first lines (at most ten) and the other texts stay, or, for a file
// holding bytes this program never writes, no text changes at all. F1 then
// types its new text into a line input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/field_reader.h"
#include "files/macro_files.h"
#include "files/macro_table.h"
#include "files/text_file.h"
#include "fuzz_support.h"
#include "shell/program_state.h"

namespace telidx::fuzz {
namespace {

constexpr std::string_view kMacroFile = "FUZZ.MAC";
constexpr std::size_t kMacroLength = 15;

std::string sentinelText(std::size_t k) {
    return "OLD TEXT " + std::to_string(k + 1);
}

struct Expected {
    files::MacroTable texts;
    bool loaded = true;
};

// The texts after the load, as the file's lines say.
Expected expectedFor(std::string_view file) {
    Expected expected;
    for (std::size_t k = 0; k < expected.texts.size(); ++k) expected.texts[k] = sentinelText(k);
    console::FieldReader reader(file);
    std::vector<std::string> lines;
    while (lines.size() < expected.texts.size() && !reader.atEnd()) {
        lines.push_back(*reader.readLine());
        if (!files::isWrittenText(lines.back())) {
            expected.loaded = false;
            return expected;
        }
    }
    for (std::size_t k = 0; k < lines.size(); ++k) expected.texts[k] = lines[k];
    return expected;
}

// What a line input gives when F1 types this text: the line editor takes
// printable bytes only and DEL erases, so only texts without those are
// predicted.
std::optional<std::string> typedByF1(const std::string& text) {
    const std::string_view typed = std::string_view(text).substr(0, kMacroLength);
    for (const char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return std::nullopt;
    }
    return console::parseSingleItem(typed);
}

void run(const ScratchDirectory& scratch, std::string_view file) {
    scratch.empty();
    scratch.write(kMacroFile, file);
    auto [terminal, console] = makeScriptedConsole(scratch.path());
    shell::ProgramState state(std::move(console));
    for (std::size_t k = 0; k < state.macros.size(); ++k) {
        state.macros[k] = sentinelText(k);
        state.console.setKeyMacro(static_cast<int>(k) + 1, state.macros[k]);
    }

    terminal->type(std::string(kMacroFile) + "<Enter> ");
    const shell::Destination next = files::loadMacros(state);
    require(next == shell::Destination::MacroScreen, "the load did not return to the screen");
    require(terminal->keysLeft() == 0, "the load took other than the name and one key");

    const Expected expected = expectedFor(file);
    const std::string message = rowText(state.console, 25);
    require(message.starts_with(expected.loaded ? "FILE LOADED!!" : "PRESS ANY KEY"),
            "the load's message differs", message);
    for (std::size_t k = 0; k < expected.texts.size(); ++k) {
        require(state.macros[k] == expected.texts[k], "a macro text differs from the file",
                state.macros[k]);
    }

    if (const auto typed = typedByF1(state.macros[0])) {
        terminal->type("<F1><Enter>");
        const std::string line = state.console.inputText("", console::PromptForm::Plain);
        require(line == *typed, "F1 types other than its text", line);
    }
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    static const ScratchDirectory scratch;
    run(scratch, textOf(data, size));
    return 0;
}
