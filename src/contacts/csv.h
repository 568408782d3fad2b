// Comma-separated values as RFC 4180 has them: records end in CR LF; a
// value with a separator, a double quote or a line end is enclosed in
// double quotes, a quote inside doubled. Reading also takes LF and CR line
// ends, a semicolon or a tab as the separator (as spreadsheets in many
// locales write it), and the laxer forms that spreadsheets and Python's csv
// module accept: a quote inside an unquoted value is an ordinary character,
// and text after a closing quote is kept. Records are read one at a time
// and no value is kept longer than any field could use, so that memory
// stays bounded.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/import_text.h"

namespace telidx::contacts {

// Bytes of a value kept as it is read: more than the longest field takes
// in any UTF-8 (255 characters of up to four bytes each).
inline constexpr std::size_t kLongestKeptValue = 2048;

struct CsvRecord {
    std::vector<std::string> values;
    int line = 0;                // where the record starts
    std::size_t valueCount = 0;  // kept or not
    bool quoted = false;         // a value of it was in quotes
    // Values after the last one kept that were not empty.
    std::size_t valuesLeftOut = 0;
    // The columns whose values were longer than kLongestKeptValue and were
    // cut as they were read.
    std::vector<std::size_t> cut;
};

// One record and its CR LF. A record of empty values is written with each
// quoted (""), since an empty line or a row of empty cells is skipped; a
// value that begins with U+FEFF is quoted, since at the start of a text
// that is the byte order mark.
std::string csvRecord(std::span<const std::string> values);

// The separator of a file whose text starts so: of comma, semicolon and
// tab, the one its first line holds most often outside quotes; a comma
// when it holds none.
char separatorOf(std::string_view start);

class CsvReader {
  public:
    CsvReader(ImportText& text, char separator) : text_(text), separator_(separator) {}

    // The next record, nullopt at the end; lines with nothing on them are
    // skipped. Of a record, mostValues are kept and the empty values after
    // them dropped. Throws FormatError for a quoted value that is never
    // closed.
    std::optional<CsvRecord> next(std::size_t mostValues);

  private:
    bool atLineEnd();
    void skipLineEnd();
    void value(CsvRecord& record, std::string* out);
    void quoted(std::string* out, std::size_t& length);

    ImportText& text_;
    char separator_;
    int line_ = 1;
};

// Every record of a text, comma-separated, as CsvReader reads them from the
// text decoded as an import decodes it (ImportText: a byte order mark, else
// UTF-8, else the character set guessed).
std::vector<CsvRecord> parseCsv(std::string_view text);

}  // namespace telidx::contacts
