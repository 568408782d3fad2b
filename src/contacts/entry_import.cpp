// Contacts into entries, with the report of every change.
#include "contacts/entry_import.h"

#include <algorithm>
#include <array>

#include "phonebook/entry_layout.h"
#include "phonebook/text_lines.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneEntry;

constexpr int kComment = 10;
constexpr int kLastName = 3;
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
            if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
            out.push_back(' ');
            joined = true;
        } else if (utf8.substr(i, 3) == "\u2028" || utf8.substr(i, 3) == "\u2029") {
            out.push_back(' ');
            joined = true;
            i += 2;
        } else {
            out.push_back(utf8[i]);
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

std::string hexByte(std::string_view byte) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const auto value = byte.empty() ? 0u : static_cast<unsigned char>(byte[0]);
    return {'0', 'x', kDigits[value >> 4], kDigits[value & 0xF]};
}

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

Cleaned clean(std::string_view utf8, charset::Transliterator& transliterator) {
    Cleaned cleaned;
    bool linesJoined = false;
    const std::string oneLine = joinLines(utf8, linesJoined);
    if (linesJoined) cleaned.notes.emplace_back("line breaks became blanks");
    charset::Cp437Text converted = transliterator.toCp437(oneLine);
    if (!converted.changes.empty()) cleaned.notes.push_back(characterNote(converted.changes));
    cleaned.text = std::string(text::trimBlanks(converted.text));
    if (cleaned.text.size() != converted.text.size()) {
        cleaned.notes.emplace_back("blanks at the ends removed");
    }
    return cleaned;
}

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
    Cleaned note = clean(contact.field(kComment), transliterator);
    shorten(note);
    std::string comment = note.text;
    std::vector<std::string> notes = std::move(note.notes);
    std::vector<std::string> added;
    std::vector<std::string> noRoom;
    for (const Extra& extra : contact.extras) {
        const std::string whole = extra.label + ": " + extra.text;
        Cleaned piece = clean(whole, transliterator);
        if (piece.text.empty()) continue;
        const std::size_t length =
            comment.size() + (comment.empty() ? 0 : kExtraSeparator.size()) + piece.text.size();
        if (length > phonebook::kLongestTypedLine) {
            noRoom.push_back(whole);
            continue;
        }
        if (!comment.empty()) comment += kExtraSeparator;
        comment += piece.text;
        added.push_back(extra.label);
        for (std::string& n : piece.notes) {
            if (n != "blanks at the ends removed") notes.push_back(std::move(n));
        }
    }
    if (!added.empty()) notes.insert(notes.begin(), "added " + joined(added, ", "));
    for (const std::string& whole : noRoom) notes.push_back("no room for \"" + whole + "\"");
    addNotes(report, kComment, notes);
    return comment;
}

std::string nameOf(const Contact& contact) {
    if (!contact.displayName.empty()) return contact.displayName;
    std::string name = contact.field(2);
    if (!name.empty() && !contact.field(3).empty()) name += ' ';
    name += contact.field(3);
    return name.empty() ? contact.field(1) : name;
}

}  // namespace

std::string_view fieldName(int field) {
    return phonebook::fieldLayout(field).name;
}

ImportedEntry importEntry(const Contact& contact, int number,
                          charset::Transliterator& transliterator) {
    ImportedEntry imported;
    imported.report.number = number;
    imported.report.name = nameOf(contact);
    for (int f = 1; f < kComment; ++f) {
        Cleaned cleaned = clean(contact.field(f), transliterator);
        shorten(cleaned);
        if (f == kLastName && contact.lastNameFromFormattedName && !cleaned.text.empty()) {
            cleaned.notes.insert(cleaned.notes.begin(), "the card's formatted name (it has no N)");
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
    charset::Transliterator transliterator;
    ImportResult result;
    result.entries.reserve(contacts.size());
    result.reports.reserve(contacts.size());
    int number = 0;
    for (const Contact& contact : contacts) {
        ImportedEntry imported = importEntry(contact, ++number, transliterator);
        result.entries.push_back(std::move(imported.entry));
        result.reports.push_back(std::move(imported.report));
    }
    return result;
}

std::vector<std::string> reportLines(std::span<const ContactReport> reports) {
    std::vector<std::string> lines;
    for (const ContactReport& report : reports) {
        if (report.changes.empty()) continue;
        std::string heading = "contact " + std::to_string(report.number);
        if (!report.name.empty()) heading += " (" + report.name + ")";
        lines.push_back(text::printable(heading + ":"));
        for (const std::string& change : report.changes) {
            lines.push_back(text::printable("  " + change));
        }
    }
    return lines;
}

}  // namespace telidx::contacts
