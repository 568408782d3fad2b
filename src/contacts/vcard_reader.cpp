// vCard syntax: lines, unfolding, content lines, parameters and the
// decoding of values.
#include "contacts/vcard_reader.h"

#include <algorithm>
#include <optional>

#include "charset/charset.h"
#include "text/ascii.h"

namespace telidx::contacts {
namespace {

struct PhysicalLine {
    std::string_view text;
    int number = 0;
};

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lineError(int line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

// Lines end in CR LF, LF or CR.
std::vector<PhysicalLine> physicalLines(std::string_view text) {
    std::vector<PhysicalLine> lines;
    int number = 1;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back({text, number});
            break;
        }
        lines.push_back({text.substr(0, end), number++});
        const std::size_t lineEnd = text.substr(end, 2) == "\r\n" ? 2 : 1;
        text.remove_prefix(end + lineEnd);
    }
    return lines;
}

bool startsWithBlank(std::string_view line) {
    return !line.empty() && (line.front() == ' ' || line.front() == '\t');
}

// Parameter values: RFC 6868's ^n, ^' and ^^.
std::string caretDecoded(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '^' && i + 1 < value.size()) {
            const char next = value[i + 1];
            if (next == 'n' || next == '\'' || next == '^') {
                out.push_back(next == 'n' ? '\n' : next == '\'' ? '"' : '^');
                ++i;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

// Splits at the separator where no double quotes enclose it.
std::vector<std::string_view> splitOutsideQuotes(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return caretDecoded(value);
}

bool isEncodingName(std::string_view upperValue) {
    return upperValue == "QUOTED-PRINTABLE" || upperValue == "BASE64" || upperValue == "B" ||
           upperValue == "8BIT" || upperValue == "7BIT";
}

// "TYPE=work,voice", or 2.1's bare "CELL" (a type) and "QUOTED-PRINTABLE"
// (an encoding).
VCardParameter parameterOf(std::string_view text) {
    VCardParameter parameter;
    const auto equals = text.find('=');
    std::string_view values = text;
    if (equals == std::string_view::npos) {
        parameter.name = isEncodingName(text::upperAscii(trimmed(text))) ? "ENCODING" : "TYPE";
    } else {
        parameter.name = text::upperAscii(trimmed(text.substr(0, equals)));
        values = text.substr(equals + 1);
    }
    for (const std::string_view value : splitOutsideQuotes(values, ',')) {
        parameter.values.push_back(unquoted(trimmed(value)));
    }
    return parameter;
}

// The colon that ends the name and parameters: the first one outside quotes.
std::optional<std::size_t> valueColon(std::string_view line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return std::nullopt;
}

std::optional<VCardProperty> contentLine(std::string_view line, int number) {
    const auto colon = valueColon(line);
    if (!colon) return std::nullopt;
    VCardProperty property;
    property.line = number;
    property.value = std::string(line.substr(*colon + 1));
    const std::vector<std::string_view> parts = splitOutsideQuotes(line.substr(0, *colon), ';');
    const std::string_view fullName = trimmed(parts.front());
    const auto dot = fullName.find('.');
    if (dot != std::string_view::npos) property.group = std::string(fullName.substr(0, dot));
    property.name =
        text::upperAscii(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!trimmed(parts[i]).empty()) property.parameters.push_back(parameterOf(parts[i]));
    }
    return property;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "=C3=98" is Ø; "=" at a line end is a soft break; a "=" that starts no
// escape stays.
std::string quotedPrintableDecoded(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '=' && i + 2 < value.size()) {
            const int high = hexValue(value[i + 1]);
            const int low = hexValue(value[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

std::string firstValueUpper(const VCardProperty& property, std::string_view parameter) {
    const std::vector<std::string> values = property.parameter(parameter);
    return values.empty() ? std::string() : text::upperAscii(trimmed(values.front()));
}

bool isQuotedPrintable(const VCardProperty& property) {
    return firstValueUpper(property, "ENCODING") == "QUOTED-PRINTABLE";
}

// Undoes the transfer encoding and the character set.
void decodeValue(VCardProperty& property, std::vector<std::string>& remarks) {
    const std::string encoding = firstValueUpper(property, "ENCODING");
    if (encoding == "B" || encoding == "BASE64") {
        property.binary = true;
        property.value.clear();
        return;
    }
    if (encoding == "QUOTED-PRINTABLE") property.value = quotedPrintableDecoded(property.value);
    const std::string charset = firstValueUpper(property, "CHARSET");
    if (charset.empty() || charset == "UTF-8") return;
    if (auto decoded = charset::decodeToUtf8(property.value, charset)) {
        property.value = std::move(*decoded);
    } else {
        remarks.push_back(
            lineError(property.line, "CHARSET=" + charset + " is not known; read as UTF-8"));
    }
}

bool isCardBoundary(const VCardProperty& property, std::string_view name) {
    return property.name == name && property.group.empty() &&
           text::upperAscii(trimmed(property.value)) == "VCARD";
}

// Reads the cards line by line. Unfolding depends on the card's version,
// which its second line gives.
class CardReader {
  public:
    explicit CardReader(std::string_view text) : lines_(physicalLines(text)) {}

    std::vector<VCard> cards() {
        while (next_ < lines_.size()) readLine();
        if (card_) {
            throw FormatError(lineError(card_->line, "this vCard has no END:VCARD"));
        }
        if (cards_.empty()) throw FormatError("no vCard in it (no BEGIN:VCARD line)");
        return std::move(cards_);
    }

  private:
    // One logical line: a physical line with the folded lines after it.
    std::string unfolded() {
        std::string line(lines_[next_++].text);
        while (next_ < lines_.size() && startsWithBlank(lines_[next_].text)) {
            const std::string_view fold = lines_[next_++].text;
            line += keepFoldBlank_ ? fold : fold.substr(1);
        }
        return line;
    }

    // 2.1 breaks quoted-printable values with a "=" at the line end instead.
    void joinSoftBreaks(VCardProperty& property) {
        while (isQuotedPrintable(property) && !property.value.empty() &&
               property.value.back() == '=' && next_ < lines_.size()) {
            property.value.pop_back();
            property.value += unfolded();
        }
    }

    void readLine() {
        const int number = lines_[next_].number;
        const std::string line = unfolded();
        if (trimmed(line).empty()) return;
        std::optional<VCardProperty> property = contentLine(line, number);
        if (!card_) {
            if (!property || !isCardBoundary(*property, "BEGIN")) {
                throw FormatError(
                    lineError(number, "not inside a vCard (no BEGIN:VCARD before it)"));
            }
            card_ = VCard{};
            card_->line = number;
            keepFoldBlank_ = false;
            return;
        }
        if (!property) throw FormatError(lineError(number, "not a vCard line (it has no colon)"));
        if (isCardBoundary(*property, "BEGIN")) {
            ++nested_;  // a card inside a card (2.1's AGENT) is not read
            return;
        }
        if (isCardBoundary(*property, "END")) {
            if (nested_ > 0) {
                --nested_;
                return;
            }
            cards_.push_back(std::move(*card_));
            card_.reset();
            return;
        }
        if (nested_ > 0) return;
        joinSoftBreaks(*property);
        if (property->name == "VERSION") keepFoldBlank_ = trimmed(property->value) == "2.1";
        decodeValue(*property, card_->remarks);
        card_->properties.push_back(std::move(*property));
    }

    std::vector<PhysicalLine> lines_;
    std::size_t next_ = 0;
    std::optional<VCard> card_;
    int nested_ = 0;
    bool keepFoldBlank_ = false;
    std::vector<VCard> cards_;
};

}  // namespace

std::vector<std::string> VCardProperty::parameter(std::string_view parameterName) const {
    std::vector<std::string> values;
    for (const VCardParameter& p : parameters) {
        if (p.name != parameterName) continue;
        for (const std::string& value : p.values) {
            for (const std::string_view piece : splitOutsideQuotes(value, ',')) {
                values.emplace_back(trimmed(piece));
            }
        }
    }
    return values;
}

std::vector<VCard> parseVCards(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return CardReader(text).cards();
}

std::vector<Contact> readVCardContacts(std::string_view text) {
    std::vector<Contact> contacts;
    for (const VCard& card : parseVCards(text)) contacts.push_back(contactOf(card));
    return contacts;
}

}  // namespace telidx::contacts
