// Contacts into entries, with the report of every change.
#include "contacts/entry_import.h"

#include <algorithm>
#include <array>

#include "contacts/field_text.h"
#include "phonebook/entry_layout.h"
#include "phonebook/text_lines.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneEntry;

using phonebook::field::kComment;
using phonebook::field::kLastName;
constexpr std::string_view kExtraSeparator = "; ";

// A text on its way into a field, and what had to change.
struct Cleaned {
    std::string text;  // code page 437
    std::vector<std::string> notes;
};

// CR LF, LF, CR, and the Unicode line and paragraph separators.
std::string joinLines(std::string_view utf8, bool& joined) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            // Steps over the LF of a CR LF pair, so "a\r\nb" becomes "a b" with one blank, not
            // two.
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            out.push_back(' ');
            joined = true;
        } else if (utf8.substr(i, 3) == "\u2028" || utf8.substr(i, 3) == "\u2029") {
            out.push_back(' ');
            joined = true;
            // Both separators take three bytes in UTF-8: two are skipped here, the third by the
            // loop's own ++i.
            i += 2;
        } else {
            out.push_back(utf8[i]);
        }
    }
    return out;
}

// The separator goes in once there is text before it, so an empty list gives "" and a leading
// empty part leaves no separator behind.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// The high four bits pick the first digit, the low four the second: byte 0x9F gives 9 and 15,
// "0x9F". An empty view counts as zero and gives "0x00".
std::string hexByte(std::string_view byte) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const auto value = byte.empty() ? 0u : static_cast<unsigned char>(byte[0]);
    return {'0', 'x', kDigits[value >> 4], kDigits[value & 0xF]};
}

// Keeps the order of first appearance, so a note names a repeated change once, where it first
// occurred.
void addOnce(std::vector<std::string>& list, std::string item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

// "Ø→O; ł→l", then the characters with no form gathered: "株式会社: no
// code page 437 form (a ? in the place of each)".
std::string characterNote(const std::vector<charset::CharacterChange>& changes) {
    using Kind = charset::CharacterChange::Kind;
    std::vector<std::string> parts;
    std::string refused;
    std::vector<std::string> notUtf8;
    for (const charset::CharacterChange& change : changes) {
        if (change.kind == Kind::Transliterated) {
            addOnce(parts, charset::describe(change));
        } else if (change.kind == Kind::Refused) {
            // The refused characters gather in one string that also serves as the list of those
            // already seen: a second 株 is found in it and not added again.
            if (refused.find(change.original) == std::string::npos) refused += change.original;
        } else {
            addOnce(notUtf8, hexByte(change.original));
        }
    }
    if (!refused.empty()) {
        parts.push_back(refused + ": no code page 437 form (a ? in the place of each)");
    }
    if (!notUtf8.empty()) {
        parts.push_back("bytes " + joined(notUtf8, " ") +
                        " are not UTF-8 (a ? in the place of each)");
    }
    return joined(parts, "; ");
}

// The text in code page 437: the glyphs of control bytes as those bytes,
// the rest through the transliteration.
charset::Cp437Text toCp437(std::string_view utf8, charset::Transliterator& transliterator) {
    charset::Cp437Text out;
    // Printable ASCII is code page 437 as it stands: most fields are.
    if (std::all_of(utf8.begin(), utf8.end(),
                    [](char c) { return c == '\t' || (c >= ' ' && c < 0x7F); })) {
        out.text = std::string(utf8);
        return out;
    }
    // The bytes from runStart up to i are passed over but not yet converted. In "A☺B" the glyph at
    // 1 first sends "A" through the transliterator, then adds byte 0x01 and moves runStart to 4;
    // the call after the loop converts "B".
    std::size_t runStart = 0;
    const auto convertRun = [&](std::size_t end) {
        if (end == runStart) return;
        charset::Cp437Text run = transliterator.toCp437(utf8.substr(runStart, end - runStart));
        out.text += run.text;
        for (charset::CharacterChange& change : run.changes)
            out.changes.push_back(std::move(change));
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const text::Utf8Character c = text::decodeUtf8(utf8.substr(i));
        // At least one byte is taken each time, so a decode result of length 0 cannot stall the
        // loop.
        const std::size_t length = c.length > 0 ? c.length : 1;
        // Bytes that are no complete character stay in the run, so the transliterator sees them
        // and its changes reach the report.
        if (c.status == text::Utf8Character::Status::Complete) {
            if (const std::optional<char> byte = controlByteOfGlyph(c.value)) {
                convertRun(i);
                out.text.push_back(*byte);
                runStart = i + length;
            }
        }
        i += length;
    }
    convertRun(utf8.size());
    return out;
}

// The order matters. Line breaks become blanks first and the trim comes last, so a break at the
// end goes too: "Oslo\n" turns into "Oslo " and then "Oslo", with a note for each step. Trimming
// after the conversion also lets the size comparison count code page bytes on both sides.
Cleaned clean(std::string_view utf8, charset::Transliterator& transliterator) {
    Cleaned cleaned;
    bool linesJoined = false;
    const std::string oneLine = joinLines(utf8, linesJoined);
    if (linesJoined) cleaned.notes.emplace_back("line breaks became blanks");
    charset::Cp437Text converted = toCp437(oneLine, transliterator);
    if (!converted.changes.empty()) cleaned.notes.push_back(characterNote(converted.changes));
    cleaned.text = std::string(text::trimBlanks(converted.text));
    if (cleaned.text.size() != converted.text.size()) {
        cleaned.notes.emplace_back("blanks at the ends removed");
    }
    return cleaned;
}

// Expects text already in code page 437, where one byte is one character, so the cut cannot split
// a character. It trims again because the cut may leave a blank at the new end.
void shorten(Cleaned& cleaned) {
    if (cleaned.text.size() <= phonebook::kLongestTypedLine) return;
    cleaned.notes.push_back("shortened from " + std::to_string(cleaned.text.size()) + " to " +
                            std::to_string(phonebook::kLongestTypedLine) + " characters");
    cleaned.text = std::string(
        text::trimBlanks(std::string_view(cleaned.text).substr(0, phonebook::kLongestTypedLine)));
}

void addNotes(ContactReport& report, int field, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        report.changes.push_back(std::string(fieldName(field)) + ": " + note);
    }
}

// The note, then each extra that still fits whole.
std::string commentOf(const Contact& contact, charset::Transliterator& transliterator,
                      ContactReport& report) {
    // The contact's own note is cleaned and shortened before any extra is looked at, so extras get
    // just the room it leaves and never push part of it out.
    Cleaned note = clean(contact.field(kComment), transliterator);
    shorten(note);
    std::string comment = note.text;
    std::vector<std::string> notes = std::move(note.notes);
    std::vector<std::string> added;
    std::vector<std::string> noRoom;
    // Other phone numbers first, then e-mail addresses, then the rest.
    std::vector<Extra> extras = contact.extras;
    // The sort follows the order of the enumerators of Extra::kind, so reordering them changes
    // which extras get the room first. Being stable, it keeps the contact's order within a kind.
    std::stable_sort(extras.begin(), extras.end(),
                     [](const Extra& a, const Extra& b) { return a.kind < b.kind; });
    for (const Extra& extra : extras) {
        const std::string whole = extra.label + ": " + extra.text;
        Cleaned piece = clean(whole, transliterator);
        if (piece.text.empty()) continue;
        // The length the comment would have with this piece, separator included: 10 characters so
        // far and a piece of 8 make 10 + 2 + 8 = 20. The first piece of an empty comment needs no
        // separator.
        const std::size_t length =
            comment.size() + (comment.empty() ? 0 : kExtraSeparator.size()) + piece.text.size();
        if (length > phonebook::kLongestTypedLine) {
            // Keeps the UTF-8 text rather than the converted piece, because the report is UTF-8.
            // The loop goes on, since a shorter extra further down may still fit.
            noRoom.push_back(whole);
            continue;
        }
        if (!comment.empty()) comment += kExtraSeparator;
        comment += piece.text;
        added.push_back(extra.label);
        for (std::string& n : piece.notes) {
            // The trim note is dropped for extras; notes on changed characters and line breaks are
            // kept, under the comment's name.
            if (n != "blanks at the ends removed") notes.push_back(std::move(n));
        }
    }
    // Put in front, so the report names what was added before the changes made to the text; what
    // found no room comes last.
    if (!added.empty()) notes.insert(notes.begin(), "added " + joined(added, ", "));
    for (const std::string& whole : noRoom) notes.push_back("no room for \"" + whole + "\"");
    addNotes(report, kComment, notes);
    return comment;
}

// The name for the report heading, as untouched UTF-8: the display name, else fields 2 and 3 with
// a blank between them if both have text, else field 1. It is empty when all of these are, and the
// heading then shows the number alone.
std::string nameOf(const Contact& contact) {
    if (!contact.displayName.empty()) return contact.displayName;
    std::string name = contact.field(2);
    if (!name.empty() && !contact.field(3).empty()) name += ' ';
    name += contact.field(3);
    return name.empty() ? contact.field(1) : name;
}

// Characters that show nothing or turn the text's direction (a byte order
// mark, a zero-width space, U+202E): a report line shows them as their
// code, as it shows control bytes, so that no name can hide or reorder what
// follows it.
bool isInvisible(char32_t c) {
    // Every code here is at most U+FFFF, which withInvisiblesShown relies on when it writes four
    // hex digits. A larger code added here would lose its upper digits there.
    return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
           (c >= 0xFFF9 && c <= 0xFFFB);
}

std::string withInvisiblesShown(std::string_view utf8) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const text::Utf8Character c = text::decodeUtf8(utf8);
        const std::size_t length = c.length > 0 ? c.length : 1;
        if (c.status == text::Utf8Character::Status::Complete && isInvisible(c.value)) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(kDigits[(c.value >> shift) & 0xF]);
        } else {
            out.append(utf8.substr(0, length));
        }
        utf8.remove_prefix(length);
    }
    return out;
}

std::string reportLine(std::string_view utf8) {
    // The line end is added after the escaping, so it stays a real one, and reportLines can split
    // at it.
    return withInvisiblesShown(text::printable(utf8)) + "\n";
}

// A heading fits one line of a terminal: a long name is cut, marked "...".
constexpr std::size_t kLineWidth = 80;

// Cuts between characters, never inside one, so the "..." that follows does not come after half a
// character. A byte that decodes to nothing counts as one character.
std::string cutToCharacters(std::string_view utf8, std::size_t most) {
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < utf8.size() && characters < most) {
        const text::Utf8Character c = text::decodeUtf8(utf8.substr(at));
        at += c.length > 0 ? c.length : 1;
        ++characters;
    }
    return std::string(utf8.substr(0, at));
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx): "Ø" is C3 98 and
    // counts once.
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string heading(const ContactReport& report) {
    std::string start = "contact " + std::to_string(report.number);
    if (report.name.empty()) return start + ":";
    // For "contact 3" the room is 80 - 9 - 4 = 67. A name of 68 characters is cut to 64 plus
    // "...", which makes 67 again and a heading of exactly 80.
    const std::size_t room = kLineWidth - start.size() - 4;  // " (" and "):"
    // Shown as the report shows it, so that an escape counts at its width.
    std::string name = withInvisiblesShown(text::printable(report.name));
    if (characterCount(name) > room) name = cutToCharacters(name, room - 3) + "...";
    return start + " (" + name + "):";
}

}  // namespace

std::string_view fieldName(int field) {
    return phonebook::fieldLayout(field).name;
}

// Changes are reported in the order of the fields, the comment's after those of the other fields,
// then what was left out, then the contact's remarks without a field name in front. The user reads
// them in this order.
ImportedEntry importEntry(const Contact& contact, int number,
                          charset::Transliterator& transliterator) {
    ImportedEntry imported;
    imported.report.number = number;
    imported.report.name = nameOf(contact);
    // Stops before the comment, which commentOf builds because it also takes the extras.
    for (int f = 1; f < kComment; ++f) {
        Cleaned cleaned = clean(contact.field(f), transliterator);
        shorten(cleaned);
        // The note on the last name is given only if a last name is left after cleaning; it then
        // comes before the notes on its characters.
        if (f == kLastName && !contact.lastNameNote.empty() && !cleaned.text.empty()) {
            cleaned.notes.insert(cleaned.notes.begin(), contact.lastNameNote);
        }
        addNotes(imported.report, f, cleaned.notes);
        imported.entry.field(f) = std::move(cleaned.text);
    }
    imported.entry.field(kComment) = commentOf(contact, transliterator, imported.report);
    if (!contact.leftOut.empty()) {
        imported.report.changes.push_back("left out: " + joined(contact.leftOut, ", "));
    }
    for (const std::string& remark : contact.remarks) imported.report.changes.push_back(remark);
    return imported;
}

ImportResult importEntries(std::span<const Contact> contacts) {
    // One transliterator serves the whole import and is passed by reference to each contact.
    charset::Transliterator transliterator;
    ImportResult result;
    result.entries.reserve(contacts.size());
    result.reports.reserve(contacts.size());
    int number = 0;
    for (const Contact& contact : contacts) {
        // Counted up before the call, so the first contact is number 1. Entries and reports are
        // added in pairs, and the same index in both lists means the same contact.
        ImportedEntry imported = importEntry(contact, ++number, transliterator);
        result.entries.push_back(std::move(imported.entry));
        result.reports.push_back(std::move(imported.report));
    }
    return result;
}

std::string reportText(const ContactReport& report) {
    // No changes give an empty text without a heading, so reportLines adds no line for such a
    // contact.
    if (report.changes.empty()) return {};
    std::string text = reportLine(heading(report));
    for (const std::string& change : report.changes) text += reportLine("  " + change);
    return text;
}

std::vector<std::string> reportLines(std::span<const ContactReport> reports) {
    std::vector<std::string> lines;
    for (const ContactReport& report : reports) {
        std::string text = reportText(report);
        // Relies on the "\n" that reportLine puts after every line. Without it find would give
        // npos, end + 1 would wrap to 0 and the loop would start over.
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return lines;
}

}  // namespace telidx::contacts
