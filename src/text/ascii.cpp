// Letter case, blanks and yes-or-no answers.
#include "text/ascii.h"

namespace telidx::text {

// Folds case, trims blanks and tests answers by plain byte comparisons, with no locale involved;
// the forms that take text build on the single-character ones.
char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

std::string_view trimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Text that is empty or all blanks leaves here, so a last non-blank surely exists below: "  ab
    // " gives first 2, last 3 and a length of 2.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool isYes(char key) {
    return key == 'Y' || key == 'y';
}

bool isNo(char key) {
    return key == 'N' || key == 'n';
}

bool answersYes(std::string_view answer) {
    return !answer.empty() && isYes(answer.front());
}

bool answersNo(std::string_view answer) {
    return !answer.empty() && isNo(answer.front());
}

}  // namespace telidx::text
