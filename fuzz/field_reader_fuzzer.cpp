// Items and lines of outside text: the FieldReader over arbitrary bytes
// (readField and readLine, in any mix, until the end, and nothing past it),
// the one-item rule of the line input, and items written the way the files
// write them and read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "text/field_reader.h"

namespace telidx::fuzz {
namespace {

using text::FieldReader;

constexpr char kEndOfFileMark = 26;

// The bytes up to the end-of-file mark: all that any read may ever give.
std::string_view dataPart(std::string_view text) {
    return text.substr(0, std::min(text.find(kEndOfFileMark), text.size()));
}

bool holdsLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void checkItem(std::string_view item, std::string_view data) {
    require(!holdsLineEnd(item), "an item holds a line end", item);
    require(item.find(kEndOfFileMark) == std::string_view::npos, "an item holds the EOF mark");
    require(item.size() <= data.size(), "an item is longer than the text");
}

void checkLine(std::string_view line) {
    require(!holdsLineEnd(line), "a line holds a line end", line);
    require(line.find(kEndOfFileMark) == std::string_view::npos, "a line holds the EOF mark");
    require(line.empty() || (line.front() != ' ' && line.back() != ' '),
            "a line keeps blanks at its ends", line);
}

// Every read takes at least one byte, so there are never more reads than
// bytes before the mark; past the end each reader says so.
void readAll(std::string_view text, FuzzInput& choices) {
    const std::string_view data = dataPart(text);
    FieldReader reader(text);
    std::size_t reads = 0;
    while (!reader.atEnd()) {
        require(++reads <= data.size(), "more reads than bytes");
        if (choices.boolean()) {
            const auto item = reader.readField();
            require(item.has_value(), "readField failed before the end");
            checkItem(*item, data);
        } else {
            const auto line = reader.readLine();
            require(line.has_value(), "readLine failed before the end");
            checkLine(*line);
        }
    }
    require(!reader.readField() && !reader.readLine(), "a read past the end gave a value");
    require(reader.atEnd(), "a read past the end left the end");
}

std::vector<std::string> allFields(std::string_view text) {
    std::vector<std::string> items;
    FieldReader reader(text);
    while (auto item = reader.readField()) items.push_back(std::move(*item));
    return items;
}

std::vector<std::string> allLines(std::string_view text) {
    std::vector<std::string> lines;
    FieldReader reader(text);
    while (auto line = reader.readLine()) lines.push_back(std::move(*line));
    return lines;
}

// Without quotes and commas an item is a line: the two readers agree.
void compareFieldsWithLines(std::string_view text) {
    if (dataPart(text).find_first_of(",\"") != std::string_view::npos) return;
    require(allFields(text) == allLines(text), "items and lines differ on plain text");
}

// A typed line (no line end) taken as one item gives what readField gives.
void checkSingleItem(std::string_view line) {
    if (holdsLineEnd(line) || line.find(kEndOfFileMark) != std::string_view::npos) return;
    const auto single = text::parseSingleItem(line);
    if (!single) {
        require(line.find(',') != std::string_view::npos || std::ranges::count(line, '"') >= 2,
                "a line without a comma or closed quote was refused", line);
        return;
    }
    FieldReader reader(line);
    const auto item = reader.readField();
    require(item.has_value() || line.empty(), "readField found nothing in a one-item line");
    require(item.value_or("") == *single, "parseSingleItem differs from readField", line);
    require(reader.atEnd(), "a one-item line holds more after its item", line);
}

// Items as the files write them: quoted when they hold a comma or blanks at
// an end, separated by a comma or a line end. Reading gives them back.
void roundTrip(FuzzInput& input) {
    std::vector<std::string> items;
    const std::size_t count = input.integralInRange(0, 12);
    for (std::size_t i = 0; i < count; ++i) {
        std::string item = input.randomLengthString(40);
        std::erase_if(
            item, [](char c) { return c == '\r' || c == '\n' || c == '"' || c == kEndOfFileMark; });
        items.push_back(std::move(item));
    }
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        const bool quoted = item.find(',') != std::string::npos ||
                            (!item.empty() && (item.front() == ' ' || item.back() == ' '));
        text += quoted ? '"' + item + '"' : item;
        if (i + 1 == items.size()) {
            text += "\r\n";
            break;
        }
        static constexpr std::string_view kSeparators[] = {",", "\r\n", "\n", "\r"};
        std::string_view separator = kSeparators[input.integralInRange(0, 3)];
        // CR, an empty item and LF would read as one CR LF line end.
        if (separator == "\n" && text.ends_with('\r')) separator = ",";
        text += separator;
    }
    // An exact-size copy, so that a read past the text is a read past the
    // allocation.
    const std::vector<char> exact(text.begin(), text.end());
    const std::string_view view(exact.data(), exact.size());
    require(allFields(view) == items, "items written and read back differ", text);
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    const std::string_view text = textOf(data, size);
    // Which reader takes the next item is decided by the same bytes, taken
    // from the back (as integer choices are taken); the text is read whole.
    {
        FuzzInput choices(data, size);
        readAll(text, choices);
    }
    compareFieldsWithLines(text);
    checkSingleItem(text);
    {
        FuzzInput input(data, size);
        roundTrip(input);
    }
    return 0;
}
