// Breaking a text into lines at its blanks.
#include "text/word_wrap.h"

namespace telidx::text {

std::vector<std::string> wrapAtWords(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    while (text.size() > width) {
        std::size_t end = text.rfind(' ', width);
        const bool wordTooLong = end == std::string_view::npos || end == 0;
        if (wordTooLong) end = width;
        lines.emplace_back(text.substr(0, end));
        // The line's own trailing blanks go with the break.
        while (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
        text.remove_prefix(end);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    if (!text.empty() || lines.empty()) lines.emplace_back(text);
    return lines;
}

}  // namespace telidx::text
