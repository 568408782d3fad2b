// The macro file: the fuzzed bytes are FUZZ.MAC. As text, it gives the
// texts of its first lines (at most ten), control bytes and all, or nothing
// when one of them is longer than a line input takes, and ten texts written
// read back the same.
// Through the macro screen's load, picked by name from the listing, either
// F1 to F10 get those lines and the other texts stay, or no text changes at
// all; the message says which, and F1 then types its new text into a line
// input.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "macros/macro_files.h"
#include "phonebook/macro_file.h"
#include "screen_kit/program_state.h"
#include "text/field_reader.h"

namespace telidx::fuzz {
namespace {

using phonebook::MacroTexts;

constexpr std::string_view kMacroFile = "FUZZ.MAC";
constexpr std::size_t kMacroLength = 15;

std::string sentinelText(std::size_t k) {
    return "OLD TEXT " + std::to_string(k + 1);
}

// No line typed at a prompt is longer than 255 characters.
bool isForeign(std::string_view line) {
    return line.size() > 255;
}

// The file's first lines, at most ten; nullopt when one is foreign.
std::optional<std::vector<std::string>> linesOf(std::string_view file) {
    text::FieldReader reader(file);
    std::vector<std::string> lines;
    while (lines.size() < std::tuple_size_v<MacroTexts> && !reader.atEnd()) {
        lines.push_back(*reader.readLine());
        if (isForeign(lines.back())) return std::nullopt;
    }
    return lines;
}

// The ten texts after a load that gave these lines.
MacroTexts textsAfter(const std::optional<std::vector<std::string>>& lines) {
    MacroTexts texts;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        texts[k] = lines && k < lines->size() ? (*lines)[k] : sentinelText(k);
    }
    return texts;
}

void checkText(std::string_view file, const std::optional<std::vector<std::string>>& lines) {
    require(phonebook::readMacroFile(file) == lines, "the file's lines are read otherwise");
    if (!lines) return;
    // Lines as read are texts a save writes back the same.
    const MacroTexts texts = textsAfter(lines);
    const std::string written = phonebook::macroFileText(texts);
    require(std::ranges::count(written, '\n') == static_cast<long>(texts.size()),
            "a macro file is not ten lines", written);
    const std::optional<std::vector<std::string>> back = phonebook::readMacroFile(written);
    require(back && std::ranges::equal(*back, texts), "written texts read back otherwise", written);
}

// What a line input gives when F1 types this text: the line editor takes
// printable bytes only and DEL erases, so only texts without those are
// predicted.
std::optional<std::string> typedByF1(const std::string& macro) {
    const std::string_view typed = std::string_view(macro).substr(0, kMacroLength);
    for (const char c : typed) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return std::nullopt;
    }
    return text::parseSingleItem(typed);
}

void checkLoad(const ScratchDirectory& scratch, std::string_view file,
               const std::optional<std::vector<std::string>>& lines) {
    scratch.empty();
    scratch.write(kMacroFile, file);
    ScriptedConsole scripted = makeScriptedConsole();
    terminal::ScriptedTerminal& keys = *scripted.terminal;
    screen_kit::ProgramState state(std::move(scripted.console),
                                   platform::Directory(scratch.path()));
    for (int n = 1; n <= 10; ++n) {
        state.console.setKeyMacro(n, sentinelText(static_cast<std::size_t>(n - 1)));
    }

    keys.type(std::string(kMacroFile) + "<Enter> ");
    const screen_kit::Destination next = macros::loadMacros(state);
    require(next == screen_kit::Destination::MacroScreen, "the load did not return to the screen");
    require(keys.keysLeft() == 0, "the load took other than the name and one key");

    const std::string message = rowText(state.console, 25);
    require(message.starts_with(lines ? "FILE LOADED!!" : "PRESS ANY KEY"),
            "the load's message differs", message);
    const MacroTexts expected = textsAfter(lines);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const std::string& macro = state.console.keyMacro(static_cast<int>(k) + 1);
        require(macro == expected[k], "a macro text differs from the file", macro);
    }

    if (const auto typed = typedByF1(state.console.keyMacro(1))) {
        keys.type("<F1><Enter>");
        const std::string line = state.console.inputText("", console::PromptForm::Plain);
        require(line == *typed, "F1 types other than its text", line);
    }
}

void run(const ScratchDirectory& scratch, std::string_view file) {
    const std::optional<std::vector<std::string>> lines = linesOf(file);
    checkText(file, lines);
    checkLoad(scratch, file, lines);
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    static const ScratchDirectory scratch;
    run(scratch, textOf(data, size));
    return 0;
}
