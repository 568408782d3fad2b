// The one item parser that files, directory listings and line input share,
// and the number syntax of numeric input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace telidx::text {

// Reads items from text the classic way: leading blanks are skipped; an item
// that starts with a double quote runs to the next quote (anything after it
// up to the delimiter is skipped); any other item runs up to a comma or the
// line end, trailing blanks dropped. An empty line is an empty item. The
// delimiter (comma, CR LF, LF or CR) is consumed with the item. Data ends at
// the end of the text or at a byte 26 (the old end-of-file mark).
class FieldReader {
  public:
    explicit FieldReader(std::string_view text);

    bool atEnd() const { return position_ >= end_; }
    // nullopt when reading past the end.
    std::optional<std::string> readField();
    // A whole line up to its line end, blanks at both ends removed; commas
    // and quotes are ordinary characters. nullopt past the end.
    std::optional<std::string> readLine();
    // The same line as a view into the text, for a line that must have no
    // copy of its own (a password).
    std::optional<std::string_view> readLineView();

  private:
    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
};

// A typed line taken as exactly one item. nullopt when the line holds more
// than one item (a comma outside quotes) or text after a closing quote:
// the line input then says "Redo from start".
std::optional<std::string> parseSingleItem(std::string_view line);
// The same item as a view into the line, for an item that must have no
// copy of its own (a password).
std::optional<std::string_view> singleItemView(std::string_view line);

// The number syntax of numeric input: optional blanks and sign, digits with an
// optional decimal point, an optional exponent (E or D, optional sign,
// digits), optional trailing blanks. Empty (or blanks only) gives 0. nullopt
// for anything else, and for values beyond the range of a double.
std::optional<double> parseNumber(std::string_view text);

// The leading number of an answer such as "3abc" (blanks before it skipped,
// digits with an optional decimal point); 0 when it does not start with one.
double leadingNumber(std::string_view text);

}  // namespace telidx::text
