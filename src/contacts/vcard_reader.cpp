// vCard syntax: lines, unfolding, content lines, parameters and the
// decoding of values.
#include "contacts/vcard_reader.h"

#include <algorithm>
#include <array>
#include <optional>

#include "charset/charset.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

// Binary properties are cut as they are read without a word: their data
// is never kept.
constexpr std::array<std::string_view, 4> kBinaryNames{"PHOTO", "LOGO", "SOUND", "KEY"};

// Works for the fixed arrays of names. The comparison is exact, so the caller passes a name
// already in capitals.
template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Text of blanks alone gives an empty view, so the second search below can count on finding a
// character. The result points into the caller's text.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lineError(int line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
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
                // Steps over the second character of the pair, so that "^^n" becomes "^n" and its
                // second caret doesn't start another escape.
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
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    // Carets are decoded after the quotes are gone, so a quote that came from ^' is not taken for
    // an enclosing one.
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
        // With no "=", the whole text stays the value: "CELL" becomes TYPE with the value "CELL".
        // The name is put in capitals because parameter() compares it exactly; values keep their
        // case.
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

// Takes an unfolded line apart without decoding its value. "item1.TEL;CELL:123" gives the group
// "item1", the name "TEL", one TYPE parameter and the value "123". Returns nullopt when no colon
// stands outside quotes; take() turns that into an error.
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
        // An empty piece, as in "TEL;;CELL:123", is passed over; parameterOf would make an empty
        // TYPE of it.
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
        // Both digits must be there: a "=" with fewer than two characters after it is copied as it
        // is.
        if (value[i] == '=' && i + 2 < value.size()) {
            const int high = hexValue(value[i + 1]);
            const int low = hexValue(value[i + 2]);
            if (high >= 0 && low >= 0) {
                // "C3" gives 12 * 16 + 3 = 195. The result is a byte of the value's character set,
                // not yet a letter.
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

// Only the first value counts. A missing parameter gives an empty string, the same as one with an
// empty value.
std::string firstValueUpper(const VCardProperty& property, std::string_view parameter) {
    const std::vector<std::string> values = property.parameter(parameter);
    return values.empty() ? std::string() : text::upperAscii(trimmed(values.front()));
}

bool isQuotedPrintable(const VCardProperty& property) {
    return firstValueUpper(property, "ENCODING") == "QUOTED-PRINTABLE";
}

// True for empty text. One character that is malformed or breaks off at the end makes the whole
// value fail.
bool isUtf8(std::string_view bytes) {
    while (!bytes.empty()) {
        const text::Utf8Character c = text::decodeUtf8(bytes);
        if (c.status != text::Utf8Character::Status::Complete) return false;
        bytes.remove_prefix(c.length);
    }
    return true;
}

// Undoes the transfer encoding and the character set. A value that names
// none and is no UTF-8 is read in the fallback set, so that no letter of it
// is lost.
void decodeValue(VCardProperty& property, std::string_view fallback,
                 std::vector<std::string>& remarks) {
    const std::string encoding = firstValueUpper(property, "ENCODING");
    // Base64 data is dropped rather than decoded; the flag tells later code that the empty value
    // is not an empty text.
    if (encoding == "B" || encoding == "BASE64") {
        property.binary = true;
        property.value.clear();
        return;
    }
    // Must come before the character set, since the escapes stand for bytes in that set: "=D8"
    // with CHARSET=ISO-8859-1 is first the byte D8, then Ø.
    if (encoding == "QUOTED-PRINTABLE") property.value = quotedPrintableDecoded(property.value);
    std::string charset = firstValueUpper(property, "CHARSET");
    if ((charset.empty() || charset == "UTF-8") && isUtf8(property.value)) return;
    // A value that claims UTF-8 but isn't gets the same treatment as one that names no set, with a
    // remark in either case.
    if (charset.empty() || charset == "UTF-8") {
        charset = std::string(fallback);
        remarks.push_back(lineError(property.line, "not UTF-8; read as " + charset));
    }
    if (auto decoded = charset::decodeToUtf8(property.value, charset)) {
        property.value = std::move(*decoded);
        return;
    }
    // The last resort when decodeToUtf8 gives nothing: valid UTF-8 stays as it is, other bytes are
    // read as Windows-1252. If that gives nothing either, the value is emptied, so no bytes that
    // aren't UTF-8 are passed on.
    const bool utf8 = isUtf8(property.value);
    remarks.push_back(lineError(property.line, "CHARSET=" + charset + " is not known; read as " +
                                                   (utf8 ? "UTF-8" : std::string(kWindows1252))));
    if (!utf8) property.value = charset::decodeToUtf8(property.value, kWindows1252).value_or("");
}

// A grouped "item1.BEGIN:VCARD" is an ordinary property. Case and blanks around the value don't
// matter.
bool isCardBoundary(const VCardProperty& property, std::string_view name) {
    return property.name == name && property.group.empty() &&
           text::upperAscii(trimmed(property.value)) == "VCARD";
}

}  // namespace

// Only a reference to the text is kept, so the text must outlive this object.
PhysicalLines::PhysicalLines(ImportText& text) : text_(text) {}

bool PhysicalLines::readLine(PhysicalLine& line) {
    line.text.clear();
    line.cutBytes = 0;
    line.number = number_;
    int c = text_.get();
    // False only when no byte is left. A text that ends in a line end therefore has no extra empty
    // line after it, while an empty line in the middle is still returned.
    if (c < 0) return false;
    for (; c >= 0; c = text_.get()) {
        if (c == '\n') break;
        if (c == '\r') {
            // CR LF, CR, and the CR CR LF of a file that went through
            // Windows twice: one line end each.
            while (text_.peek() == '\r') text_.get();
            if (text_.peek() == '\n') text_.get();
            break;
        }
        if (line.text.size() < kLongestKeptLine) {
            line.text.push_back(static_cast<char>(c));
        } else {
            // The rest of a long line is read and counted but not stored, so the next read starts
            // at the next line.
            ++line.cutBytes;
        }
    }
    ++number_;
    return true;
}

// Reads at most one line ahead and returns the same one until take(). The pointer is valid only
// until then; nullptr means the end of the text.
const PhysicalLine* PhysicalLines::peek() {
    if (!ahead_) {
        PhysicalLine line;
        if (!readLine(line)) return nullptr;
        ahead_ = std::move(line);
    }
    return &*ahead_;
}

std::optional<PhysicalLine> PhysicalLines::take() {
    if (!peek()) return std::nullopt;
    std::optional<PhysicalLine> line = std::move(ahead_);
    // Moving from an optional leaves it engaged, so without the reset peek() would hand out the
    // emptied line again.
    ahead_.reset();
    return line;
}

VCardReader::VCardReader(ImportText& text, std::string fallbackCharset)
    : lines_(text),
      fallback_(fallbackCharset.empty() ? std::string(kWindows1252)
                                        : text::upperAscii(fallbackCharset)) {}

// One logical line: a physical line with the folded lines after it.
std::optional<PhysicalLine> VCardReader::unfolded() {
    // The result keeps the number of its first physical line, which is the one that errors and
    // remarks name.
    std::optional<PhysicalLine> line = lines_.take();
    if (!line) return line;
    for (const PhysicalLine* fold = lines_.peek(); fold != nullptr && startsWithBlank(fold->text);
         fold = lines_.peek()) {
        const std::string_view more =
            keepFoldBlank_ ? std::string_view(fold->text) : std::string_view(fold->text).substr(1);
        // The limit holds for the joined line too: with 16380 bytes kept there is room for 4, so a
        // fold of 10 adds 4 and counts 6 as cut. Folds past the limit are still taken, or they
        // would be read as lines of their own.
        const std::size_t room = kLongestKeptLine - std::min(kLongestKeptLine, line->text.size());
        line->text.append(more.substr(0, room));
        line->cutBytes += fold->cutBytes + (more.size() > room ? more.size() - room : 0);
        lines_.take();
    }
    return line;
}

// 2.1 breaks quoted-printable values with a "=" at the line end instead.
void VCardReader::joinSoftBreaks(VCardProperty& property, std::size_t& cutBytes) {
    // Needs the value still encoded. After decoding, a real "=" written as "=3D" at the end would
    // look like a soft break and swallow the next property.
    while (isQuotedPrintable(property) && !property.value.empty() && property.value.back() == '=' &&
           lines_.peek() != nullptr) {
        property.value.pop_back();
        const std::optional<PhysicalLine> more = unfolded();
        const std::size_t room =
            kLongestKeptLine - std::min(kLongestKeptLine, property.value.size());
        property.value.append(std::string_view(more->text).substr(0, room));
        cutBytes += more->cutBytes + (more->text.size() > room ? more->text.size() - room : 0);
    }
}

// Feeds logical lines to take() until one completes a card. At the end of the text a card still
// open is an error, and so is a text that gave no card; after at least one card it is simply the
// end.
std::optional<VCard> VCardReader::next() {
    while (std::optional<PhysicalLine> line = unfolded()) {
        if (std::optional<VCard> card = take(*line)) return card;
    }
    if (card_) throw FormatError(lineError(card_->line, "this vCard has no END:VCARD"));
    if (cardsRead_ == 0) throw FormatError("no vCard in it (no BEGIN:VCARD line)");
    return std::nullopt;
}

// Handles one logical line and returns a card only at the END that closes the outermost one. card_
// holds the card being read, and is empty between cards.
std::optional<VCard> VCardReader::take(const PhysicalLine& line) {
    const int number = line.number;
    if (trimmed(line.text).empty()) return std::nullopt;
    std::optional<VCardProperty> property = contentLine(line.text, number);
    if (!card_) {
        if (!property || !isCardBoundary(*property, "BEGIN")) {
            throw FormatError(lineError(number, "not inside a vCard (no BEGIN:VCARD before it)"));
        }
        card_ = VCard{};
        card_->line = number;
        // The fold rule and the count of lines left out belong to one card, so each BEGIN resets
        // them.
        keepFoldBlank_ = false;
        propertiesLeftOut_ = 0;
        return std::nullopt;
    }
    if (!property) throw FormatError(lineError(number, "not a vCard line (it has no colon)"));
    if (isCardBoundary(*property, "BEGIN")) {
        ++nested_;  // a card inside a card (2.1's AGENT) is not read
        return std::nullopt;
    }
    if (isCardBoundary(*property, "END")) {
        if (nested_ > 0) {
            --nested_;
            return std::nullopt;
        }
        return finished();
    }
    if (nested_ > 0) return std::nullopt;
    std::size_t cutBytes = line.cutBytes;
    // Comes before the check for a full card, because it also takes the continuation lines from
    // the input. Left there, they would be read as properties and could fail for having no colon.
    joinSoftBreaks(*property, cutBytes);
    // Takes effect from the next logical line on, as this one is already unfolded.
    if (property->name == "VERSION") keepFoldBlank_ = trimmed(property->value) == "2.1";
    if (card_->properties.size() == kMostProperties) {
        ++propertiesLeftOut_;
        return std::nullopt;
    }
    // Names whose data is dropped anyway, such as PHOTO, get no remark.
    if (cutBytes > 0 && !isOneOf(property->name, kBinaryNames)) {
        card_->remarks.push_back(lineError(number, property->name + ": cut to " +
                                                       std::to_string(kLongestKeptLine) +
                                                       " bytes as it was read"));
    }
    decodeValue(*property, fallback_, card_->remarks);
    card_->properties.push_back(std::move(*property));
    return std::nullopt;
}

std::optional<VCard> VCardReader::finished() {
    if (propertiesLeftOut_ > 0) {
        card_->remarks.push_back(std::to_string(propertiesLeftOut_) + " lines after its first " +
                                 std::to_string(kMostProperties) + " left out");
    }
    std::optional<VCard> card = std::move(card_);
    // Shows take() that no card is open, so that the next line with text must be a BEGIN.
    card_.reset();
    ++cardsRead_;
    return card;
}

VCardContacts::VCardContacts(ImportText& text, std::string fallbackCharset)
    : reader_(text, std::move(fallbackCharset)) {}

// Converts each card as it is read, so contacts before a faulty card have already been handed out
// when the FormatError comes.
std::optional<Contact> VCardContacts::next() {
    std::optional<VCard> card = reader_.next();
    if (!card) return std::nullopt;
    return contactOf(*card);
}

std::vector<std::string> VCardProperty::parameter(std::string_view parameterName) const {
    std::vector<std::string> values;
    for (const VCardParameter& p : parameters) {
        if (p.name != parameterName) continue;
        for (const std::string& value : p.values) {
            // A quoted list arrives as one value, since its comma was inside quotes:
            // TYPE="work,voice" is split here into "work" and "voice".
            for (const std::string_view piece : splitOutsideQuotes(value, ',')) {
                values.emplace_back(trimmed(piece));
            }
        }
    }
    return values;
}

// All or nothing: a FormatError in a later card also loses the cards already collected. The empty
// fallback means Windows-1252.
std::vector<VCard> parseVCards(std::string_view text) {
    StringSource source(text);
    ImportText decoded(source);
    VCardReader reader(decoded, "");
    std::vector<VCard> cards;
    while (std::optional<VCard> card = reader.next()) cards.push_back(std::move(*card));
    return cards;
}

std::vector<Contact> readVCardContacts(std::string_view text) {
    std::vector<Contact> contacts;
    for (const VCard& card : parseVCards(text)) contacts.push_back(contactOf(card));
    return contacts;
}

}  // namespace telidx::contacts
