// CSV text as the import reads it. Records match a plain split where the
// text is UTF-8 without quotes, and write and read back the same; rows under the ten
// fields' header give entries line input could have typed, with a report
// free of control bytes, and those entries survive every export.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "contacts/csv.h"
#include "contacts_properties.h"
#include "text/utf8.h"

namespace telidx::fuzz {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records valuesOf(const std::vector<contacts::CsvRecord>& records) {
    Records out;
    for (const contacts::CsvRecord& record : records) out.push_back(record.values);
    return out;
}

// Text that is UTF-8 throughout is read as it stands; other text is taken
// in another character set first.
bool isUtf8(std::string_view text) {
    while (!text.empty()) {
        const text::Utf8Character c = text::decodeUtf8(text);
        if (c.status != text::Utf8Character::Status::Complete) return false;
        text.remove_prefix(c.length);
    }
    return true;
}

// Without quotes a record is a line, its values what the commas cut.
Records plainSplit(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    Records out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty()) {
            std::vector<std::string> values;
            std::size_t from = 0;
            for (std::size_t comma; (comma = line.find(',', from)) != std::string_view::npos;
                 from = comma + 1) {
                values.emplace_back(line.substr(from, comma - from));
            }
            values.emplace_back(line.substr(from));
            out.push_back(std::move(values));
        }
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return out;
}

void checkRecords(std::string_view text) {
    std::vector<contacts::CsvRecord> records;
    try {
        records = contacts::parseCsv(text);
    } catch (const contacts::FormatError&) {
        require(text.find('"') != std::string_view::npos, "an error in text without quotes");
        return;
    }
    const Records values = valuesOf(records);
    // A UTF-16 byte order mark makes the text another one.
    const bool utf16 = text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
    if (text.find('"') == std::string_view::npos && !utf16 && isUtf8(text)) {
        require(values == plainSplit(text), "records differ from the lines and commas");
    }
    int line = 0;
    std::string written;
    for (const contacts::CsvRecord& record : records) {
        require(record.line > line, "records out of line order");
        line = record.line;
        written += contacts::csvRecord(record.values);
    }
    require(valuesOf(contacts::parseCsv(written)) == values, "records change when written");
}

void checkContacts(std::string_view text) {
    std::vector<contacts::Contact> contacts;
    try {
        contacts = contacts::readCsvContacts(text);
    } catch (const contacts::FormatError&) {
        return;
    }
    const contacts::ImportResult imported = contacts::importEntries(contacts);
    require(imported.entries.size() == contacts.size(), "not one entry per row");
    requireTypableEntries(imported);
    requireRoundTrips(imported);
}

}  // namespace
}  // namespace telidx::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx;
    const std::string_view text = fuzz::textOf(data, size);
    fuzz::checkRecords(text);
    fuzz::checkContacts(text);
    // The same bytes under the header, so that the rows are taken as contacts.
    fuzz::checkContacts(
        "Company,First Name,Last Name,Title,Address,City,State,Zip Code,Phone Number,Comment\r\n" +
        std::string(text));
    return 0;
}
