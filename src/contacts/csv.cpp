// RFC 4180 records.
#include "contacts/csv.h"

#include "contacts/contact.h"

namespace telidx::contacts {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A value that begins with U+FEFF is quoted as well: at the start of a text
// a reader takes those bytes for the byte order mark and drops them.
bool needsQuotes(std::string_view value) {
    return value.find_first_of(",\"\r\n") != std::string_view::npos ||
           value.starts_with(kByteOrderMark);
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Reads one record after another, keeping count of the lines.
class CsvReader {
  public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    std::vector<CsvRecord> records() {
        std::vector<CsvRecord> out;
        while (position_ < text_.size()) {
            if (isLineEnd(text_[position_])) {
                skipLineEnd();  // a line with nothing on it
                continue;
            }
            out.push_back(record());
        }
        return out;
    }

  private:
    CsvRecord record() {
        CsvRecord record;
        record.line = line_;
        for (;;) {
            record.values.push_back(value());
            if (position_ >= text_.size()) break;
            if (isLineEnd(text_[position_])) {
                skipLineEnd();
                break;
            }
            ++position_;  // the comma
        }
        return record;
    }

    std::string value() {
        std::string out;
        if (position_ < text_.size() && text_[position_] == '"') quoted(out);
        while (position_ < text_.size() && text_[position_] != ',' &&
               !isLineEnd(text_[position_])) {
            out.push_back(text_[position_++]);
        }
        return out;
    }

    void quoted(std::string& out) {
        const int opened = line_;
        ++position_;
        for (;;) {
            if (position_ >= text_.size()) {
                throw FormatError("line " + std::to_string(opened) +
                                  ": a quoted value is not closed");
            }
            const char c = text_[position_++];
            if (c == '"') {
                if (position_ < text_.size() && text_[position_] == '"') {
                    out.push_back('"');
                    ++position_;
                    continue;
                }
                return;
            }
            if (c == '\n' ||
                (c == '\r' && (position_ >= text_.size() || text_[position_] != '\n'))) {
                ++line_;
            }
            out.push_back(c);
        }
    }

    void skipLineEnd() {
        if (text_[position_] == '\r' && position_ + 1 < text_.size() &&
            text_[position_ + 1] == '\n') {
            ++position_;
        }
        ++position_;
        ++line_;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    int line_ = 1;
};

}  // namespace

std::string csvRecord(std::span<const std::string> values) {
    // A lone empty value would be an empty line, which is no record.
    const bool loneEmpty = values.size() == 1 && values[0].empty();
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out.push_back(',');
        if (!loneEmpty && !needsQuotes(values[i])) {
            out += values[i];
            continue;
        }
        out.push_back('"');
        for (const char c : values[i]) {
            if (c == '"') out.push_back('"');
            out.push_back(c);
        }
        out.push_back('"');
    }
    out += "\r\n";
    return out;
}

std::vector<CsvRecord> parseCsv(std::string_view text) {
    // One mark; a second is the first value's own character.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    return CsvReader(text).records();
}

}  // namespace telidx::contacts
