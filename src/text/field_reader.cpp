// Items and lines the classic way, shared by files, listings and line input.
#include "text/field_reader.h"

#include "text/ascii.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace telidx::text {
namespace {

// Splits text into items or lines and turns typed numbers into doubles. A FieldReader moves one
// cursor, position_, towards end_, which the constructor fixes once; readField and the line
// readers share that cursor, so they can be mixed and each goes on where the last stopped. The
// forms that return strings copy what the view forms find, and a view lasts only as long as the
// caller's text. The number functions keep no state: parseNumber takes the whole text or refuses
// it, while leadingNumber takes as much as fits.
constexpr char kEndOfFileMark = 26;

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

FieldReader::FieldReader(std::string_view text) : text_(text) {
    // Only the first mark counts: what follows it is out of reach, and a text that begins with it
    // is at its end at once.
    const auto mark = text_.find(kEndOfFileMark);
    end_ = mark == std::string_view::npos ? text_.size() : mark;
}

std::optional<std::string> FieldReader::readField() {
    // A comma as the very last byte promises no further item: "a," gives "a" and then nullopt,
    // while "a," with a line end after it gives "a" and an empty item.
    if (atEnd()) return std::nullopt;
    while (position_ < end_ && text_[position_] == ' ') ++position_;

    std::string item;
    if (position_ < end_ && text_[position_] == '"') {
        ++position_;
        const std::size_t start = position_;
        // A line end closes the item too, so a missing closing quote cannot swallow the next line.
        while (position_ < end_ && text_[position_] != '"' && !isLineEnd(text_[position_])) {
            ++position_;
        }
        item = std::string(text_.substr(start, position_ - start));
        if (position_ < end_ && text_[position_] == '"') ++position_;
        // Whatever follows the closing quote up to the delimiter is dropped.
        while (position_ < end_ && text_[position_] != ',' && !isLineEnd(text_[position_])) {
            ++position_;
        }
    } else {
        const std::size_t start = position_;
        while (position_ < end_ && text_[position_] != ',' && !isLineEnd(text_[position_])) {
            ++position_;
        }
        item = std::string(trimBlanks(text_.substr(start, position_ - start)));
    }

    // Exactly one delimiter is taken, so "a,,b" has an empty item in the middle. CR LF counts as
    // one, or each such line would be followed by an empty item.
    if (position_ < end_) {
        if (text_[position_] == ',') {
            ++position_;
        } else if (text_[position_] == '\r') {
            ++position_;
            if (position_ < end_ && text_[position_] == '\n') ++position_;
        } else if (text_[position_] == '\n') {
            ++position_;
        }
    }
    return item;
}

std::optional<std::string> FieldReader::readLine() {
    const std::optional<std::string_view> line = readLineView();
    if (!line) return std::nullopt;
    return std::optional<std::string>(std::in_place, *line);
}

std::optional<std::string_view> FieldReader::readLineView() {
    if (atEnd()) return std::nullopt;
    const std::size_t start = position_;
    while (position_ < end_ && !isLineEnd(text_[position_])) ++position_;
    const std::string_view line = trimBlanks(text_.substr(start, position_ - start));
    // The two tests run in turn, so CR, LF and CR LF each end one line, but LF CR ends two.
    if (position_ < end_ && text_[position_] == '\r') ++position_;
    if (position_ < end_ && text_[position_] == '\n') ++position_;
    return line;
}

std::optional<std::string_view> singleItemView(std::string_view line) {
    const auto first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string_view{};
    line.remove_prefix(first);
    if (line.front() == '"') {
        const auto close = line.find('"', 1);
        if (close == std::string_view::npos) return line.substr(1);
        // Only blanks may follow the closing quote: "a,b" in quotes is one item with its comma
        // kept, but any other text after the quote refuses the line.
        if (!trimBlanks(line.substr(close + 1)).empty()) return std::nullopt;
        return line.substr(1, close - 1);
    }
    if (line.find(',') != std::string_view::npos) return std::nullopt;
    return trimBlanks(line);
}

std::optional<std::string> parseSingleItem(std::string_view line) {
    const std::optional<std::string_view> item = singleItemView(line);
    if (!item) return std::nullopt;
    return std::optional<std::string>(std::in_place, *item);
}

std::optional<double> parseNumber(std::string_view text) {
    const std::string_view number = trimBlanks(text);
    if (number.empty()) return 0.0;

    // The number is rebuilt because strtod needs a terminated string, knows no D exponent and
    // would also accept forms such as "inf" or hexadecimal. "1D3" is passed on as "1e3" and gives
    // 1000.
    std::string normalised;
    std::size_t i = 0;
    if (number[i] == '+' || number[i] == '-') normalised.push_back(number[i++]);
    bool digits = false;
    while (i < number.size() && std::isdigit(static_cast<unsigned char>(number[i]))) {
        normalised.push_back(number[i++]);
        digits = true;
    }
    if (i < number.size() && number[i] == '.') {
        normalised.push_back(number[i++]);
        while (i < number.size() && std::isdigit(static_cast<unsigned char>(number[i]))) {
            normalised.push_back(number[i++]);
            digits = true;
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "-" and "." do not.
    if (!digits) return std::nullopt;
    if (i < number.size() &&
        (number[i] == 'E' || number[i] == 'e' || number[i] == 'D' || number[i] == 'd')) {
        normalised.push_back('e');
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            normalised.push_back(number[i++]);
        }
        bool exponentDigits = false;
        while (i < number.size() && std::isdigit(static_cast<unsigned char>(number[i]))) {
            normalised.push_back(number[i++]);
            exponentDigits = true;
        }
        if (!exponentDigits) return std::nullopt;
    }
    if (i != number.size()) return std::nullopt;

    const double value = std::strtod(normalised.c_str(), nullptr);
    // strtod turns an overflow such as "1E999" into infinity, which is refused here; a value too
    // small for a double is not an error and comes out as zero or nearly so.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Stops at the first character that does not fit instead of refusing the text, and knows no
// exponent: "-2.5E3" gives -2.5 and "1.2.3" gives 1.2.
double leadingNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return 0;
    std::string number;
    if (text[i] == '+' || text[i] == '-') number.push_back(text[i++]);
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number.push_back(c);
    }
    if (!digits) return 0;
    const double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

}  // namespace telidx::text
