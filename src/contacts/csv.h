// Comma-separated values as RFC 4180 has them: records end in CR LF; a
// value with a comma, a double quote or a line end is enclosed in double
// quotes, a quote inside doubled. Reading also takes LF and CR line ends,
// a byte order mark, and the laxer forms that spreadsheets and Python's
// csv module accept: a quote inside an unquoted value is an ordinary
// character, and text after a closing quote is kept.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace telidx::contacts {

struct CsvRecord {
    std::vector<std::string> values;
    int line = 0;  // where the record starts
};

// One record and its CR LF. A record of one empty value is written "",
// since an empty line is no record; a value that begins with U+FEFF is
// quoted, since at the start of a text that is the byte order mark.
std::string csvRecord(std::span<const std::string> values);

// Every record; lines with nothing on them are skipped. Throws FormatError
// for a quoted value that is never closed.
std::vector<CsvRecord> parseCsv(std::string_view text);

}  // namespace telidx::contacts
