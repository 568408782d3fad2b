// The number syntax of the line input over arbitrary bytes: parseNumber
// against the syntax written out independently, the leading number of an
// answer, and the printed form and rounding of every number that parsed
// (and of arbitrary doubles).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "phonebook/phone_book.h"
#include "text/field_reader.h"
#include "text/number_format.h"

namespace telidx::fuzz {
namespace {

// Blanks, a sign, digits with an optional point, an optional exponent with
// E or D, blanks.
bool matchesNumberSyntax(const std::string& text) {
    static const std::regex syntax(R"(^ *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([EeDd][+-]?[0-9]+)? *$)");
    return std::regex_match(text, syntax);
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// " 12 ", "-2.5 ", " .5 ", " 1.234568E+07 ": a blank or minus, at most seven
// significant digits without trailing zeros after a point and no zero before
// it, an optional exponent, a blank.
void checkPrintedForm(double value, const std::string& printed) {
    require(printed.size() >= 3 && printed.back() == ' ', "printed number lacks its blank",
            printed);
    require(printed.front() == ' ' || printed.front() == '-', "printed number lacks its sign",
            printed);
    if (std::isnan(value) || value == 0) {
        require(printed == " 0 ", "zero or NaN printed otherwise", printed);
        return;
    }
    require((printed.front() == '-') == (value < 0), "printed sign is wrong", printed);
    const std::string body = printed.substr(1, printed.size() - 2);
    const auto e = body.find('E');
    const std::string mantissa = body.substr(0, e);
    if (e != std::string::npos) {
        const std::string exponent = body.substr(e + 1);
        require(exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-') &&
                    std::all_of(exponent.begin() + 1, exponent.end(), isDigit),
                "malformed exponent", printed);
        require(mantissa.size() == 1 || (mantissa.size() > 2 && mantissa[1] == '.'),
                "scientific mantissa has more than one leading digit", printed);
    }
    // Significant digits: the zeros between the point and the first digit
    // of a small number (".0004463904") are not.
    std::size_t digits = 0;
    std::size_t points = 0;
    for (const char c : mantissa) {
        if (isDigit(c)) {
            if (c != '0' || digits > 0) ++digits;
        } else {
            require(c == '.', "stray byte in a printed number", printed);
            ++points;
        }
    }
    require(digits >= 1 && digits <= 7 && points <= 1, "wrong count of digits or points", printed);
    require(mantissa.front() != '0', "a zero before the point", printed);
    if (points == 1) {
        require(mantissa.back() != '0' && mantissa.back() != '.', "trailing zero after the point",
                printed);
    }
}

// The printed form reads back, within seven significant digits, to the value
// as it is held: in single precision where that range reaches.
void checkReadsBack(double value, const std::string& printed) {
    if (!std::isfinite(value) || value == 0) return;
    const auto back = text::parseNumber(printed);
    require(back.has_value(), "a printed number does not parse", printed);
    const double magnitude = std::fabs(value);
    const bool single = magnitude >= std::numeric_limits<float>::min() &&
                        magnitude <= std::numeric_limits<float>::max();
    const double held = single ? static_cast<double>(static_cast<float>(value)) : value;
    const double tolerance =
        5.0000001e-7 * std::fabs(held) + std::numeric_limits<double>::denorm_min();
    require(std::fabs(*back - held) <= tolerance, "a printed number reads back otherwise", printed);
}

void checkRounding(double value) {
    const long long rounded = text::roundHalfEven(value);
    require(rounded >= -1'000'000'000 && rounded <= 1'000'000'000, "rounding left its range");
    require(phonebook::positionOf(value) == rounded, "positionOf differs from the rounding");
    if (std::isnan(value)) {
        require(rounded == 0, "NaN rounds to something other than 0");
        return;
    }
    if (std::fabs(value) > 1e9) {
        require(rounded == (value < 0 ? -1'000'000'000 : 1'000'000'000), "huge value not clamped");
        return;
    }
    const double distance = std::fabs(static_cast<double>(rounded) - value);
    require(distance <= 0.5, "rounding is not to the nearest whole number");
    if (distance == 0.5) require(rounded % 2 == 0, "a half not rounded to the even neighbour");
}

void checkNumber(double value) {
    const std::string printed = text::formatNumber(value);
    checkPrintedForm(value, printed);
    checkReadsBack(value, printed);
    checkRounding(value);
}

// The prefix leadingNumber reads: blanks, a sign, digits and one point.
std::string leadingPart(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool point = false;
    while (i < text.size() && (isDigit(text[i]) || (text[i] == '.' && !point))) {
        if (text[i] == '.') point = true;
        ++i;
    }
    return std::string(text.substr(0, i));
}

void checkTyped(std::string_view typed) {
    const auto parsed = text::parseNumber(typed);
    if (parsed) {
        require(std::isfinite(*parsed), "parseNumber gave a value that is not finite");
        checkNumber(*parsed);
    }
    if (isBlank(typed)) require(parsed == 0.0, "blank input is not 0");
    // std::regex recurses per byte: only short answers are checked against it.
    if (typed.size() <= 200 && typed.find('\0') == std::string_view::npos) {
        const bool syntax = matchesNumberSyntax(std::string(typed));
        require(!parsed || syntax || isBlank(typed), "parseNumber took text outside the syntax",
                typed);
        // Inside the syntax it fails only when the value is beyond a double.
        if (syntax && !parsed) {
            std::string normal(typed);
            for (char& c : normal) {
                if (c == 'D' || c == 'd') c = 'e';
            }
            require(std::isinf(std::strtod(normal.c_str(), nullptr)),
                    "parseNumber refused a number in the syntax", typed);
        }
    }

    const double leading = text::leadingNumber(typed);
    require(std::isfinite(leading), "leadingNumber is not finite");
    const std::string prefix = leadingPart(typed);
    require(leading == text::parseNumber(prefix).value_or(0),
            "leadingNumber differs from the number it starts with", typed);

    // The line input: the typed line is one item, then a number.
    if (const auto item = text::parseSingleItem(typed)) {
        if (const auto number = text::parseNumber(*item)) checkNumber(*number);
    }
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx::fuzz;
    checkTyped(textOf(data, size));
    // The first eight bytes as a double: every bit pattern prints and rounds.
    if (size >= sizeof(double)) {
        double value;
        std::memcpy(&value, data, sizeof value);
        checkNumber(value);
    }
    return 0;
}
