// RFC 4180 records.
#include "contacts/csv.h"

#include <algorithm>
#include <array>
#include <limits>

#include "contacts/contact.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

using text::kUtf8ByteOrderMark;

// A value that begins with U+FEFF is quoted as well: at the start of a text
// a reader takes those bytes for the byte order mark and drops them.
bool needsQuotes(std::string_view value) {
    // The comma is the separator csvRecord() writes; CR and LF are both here because CsvReader
    // ends a record at either one.
    return value.find_first_of(",\"\r\n") != std::string_view::npos ||
           value.starts_with(kUtf8ByteOrderMark);
}

bool isLineEnd(int c) {
    return c == '\r' || c == '\n';
}

// The length grows for bytes that are not stored too, so value() can tell afterwards that a value
// was cut or that a dropped one was not empty.
void keep(std::string* out, std::size_t& length, int c) {
    if (out != nullptr && length < kLongestKeptValue) out->push_back(static_cast<char>(c));
    ++length;
}

}  // namespace

std::string csvRecord(std::span<const std::string> values) {
    // Empty values alone would be an empty line or a row of empty cells,
    // which a reader skips: they are quoted.
    const bool allEmpty = std::all_of(values.begin(), values.end(),
                                      [](const std::string& value) { return value.empty(); });
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out.push_back(',');
        // With {"a", "", "x,y"} the record is a,,"x,y": an empty value stays bare as long as
        // another one has text.
        if (!allEmpty && !needsQuotes(values[i])) {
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

char separatorOf(std::string_view start) {
    constexpr std::array<char, 3> kSeparators{',', ';', '\t'};
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (const char c : start) {
        // A doubled quote flips the state twice and so changes nothing; a line end inside quotes
        // does not end the count.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (isLineEnd(c)) break;
        for (std::size_t i = 0; i < kSeparators.size(); ++i) counts[i] += c == kSeparators[i];
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < kSeparators.size(); ++i) {
        // Strictly greater, so a tie goes to the earlier entry. "a;b;c,d" counts 1, 2, 0 and gives
        // the semicolon; no separator at all leaves the comma.
        if (counts[i] > counts[best]) best = i;
    }
    return kSeparators[best];
}

bool CsvReader::atLineEnd() {
    return isLineEnd(text_.peek());
}

void CsvReader::skipLineEnd() {
    // CR LF is taken as one line end, so the line number rises once for it.
    if (text_.get() == '\r' && text_.peek() == '\n') text_.get();
    ++line_;
}

std::optional<CsvRecord> CsvReader::next(std::size_t mostValues) {
    while (atLineEnd()) skipLineEnd();  // lines with nothing on them
    if (text_.peek() < 0) return std::nullopt;
    CsvRecord record;
    record.line = line_;
    for (;;) {
        std::string kept;
        // Values past the limit are still parsed, with no buffer, since their quotes and line ends
        // decide where the record stops.
        const bool keeping = record.values.size() < mostValues;
        value(record, keeping ? &kept : nullptr);
        ++record.valueCount;
        if (keeping) record.values.push_back(std::move(kept));
        const int c = text_.peek();
        if (c < 0) break;
        if (isLineEnd(c)) {
            skipLineEnd();
            break;
        }
        // Another value follows even at the end of the text: "a," gives two values, the second
        // empty.
        text_.get();  // the separator
    }
    return record;
}

void CsvReader::value(CsvRecord& record, std::string* out) {
    std::size_t length = 0;
    // A quote opens a quoted value just at its first byte; further on, the loop below keeps it as
    // text. That loop also appends what follows a closing quote: "ab"c becomes abc.
    if (text_.peek() == '"') {
        record.quoted = true;
        quoted(out, length);
    }
    for (int c = text_.peek(); c >= 0 && c != separator_ && !isLineEnd(c); c = text_.peek()) {
        keep(out, length, text_.get());
    }
    // next() appends the value after this call, so the size is still this value's own column
    // index.
    if (length > kLongestKeptValue && out != nullptr) record.cut.push_back(record.values.size());
    if (out == nullptr && length > 0) ++record.valuesLeftOut;
}

void CsvReader::quoted(std::string* out, std::size_t& length) {
    // Line ends inside the quotes advance line_, and the error should name the line where the
    // quote was opened.
    const int opened = line_;
    text_.get();
    for (;;) {
        const int c = text_.get();
        if (c < 0) {
            throw FormatError("line " + std::to_string(opened) + ": a quoted value is not closed");
        }
        if (c == '"') {
            if (text_.peek() != '"') return;
            text_.get();
        } else if (c == '\n' || (c == '\r' && text_.peek() != '\n')) {
            // CR LF counts at its LF, a lone CR at itself; the bytes are kept in the value either
            // way.
            ++line_;
        }
        keep(out, length, c);
    }
}

std::vector<CsvRecord> parseCsv(std::string_view text) {
    StringSource source(text);
    ImportText decoded(source);
    CsvReader reader(decoded, ',');
    std::vector<CsvRecord> records;
    // No limit on the number of values, so none are left out, though each is still cut at
    // kLongestKeptValue.
    while (std::optional<CsvRecord> record = reader.next(std::numeric_limits<std::size_t>::max())) {
        records.push_back(std::move(*record));
    }
    return records;
}

}  // namespace telidx::contacts
