// Entries to vCard text.
#include "contacts/vcard_writer.h"

#include "contacts/field_text.h"
#include "contacts/vcard_text.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneEntry;

// Builds one string by appending a card per entry, in the order given. Each field is converted to
// UTF-8 and then escaped before it is joined with others, so a property's value is finished text
// by the time it is folded. Folding comes last because it counts the bytes of the whole line, the
// name and colon included.
constexpr std::size_t kFoldAt = 75;  // bytes of a line before its CR LF
constexpr std::string_view kLineEnd = "\r\n";

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The line cut into pieces of at most 75 bytes, each after the first
// starting with a blank; a cut never falls inside a UTF-8 character.
void appendFolded(std::string& out, std::string_view line) {
    std::size_t room = kFoldAt;
    while (line.size() > room) {
        // line[cut] is the byte that would open the next piece; while it continues a character,
        // the cut moves back.
        std::size_t cut = room;
        while (cut > 0 && isContinuationByte(line[cut])) --cut;
        out.append(line.substr(0, cut));
        out += kLineEnd;
        out += ' ';
        line.remove_prefix(cut);
        // The leading blank takes one of the 75 bytes: 160 ASCII bytes go out as 75, then a blank
        // and 74, then a blank and 11.
        room = kFoldAt - 1;
    }
    out.append(line);
    out += kLineEnd;
}

std::string utf8(std::string_view cp437) {
    return escapeText(fieldToUtf8(cp437));
}

void appendProperty(std::string& out, std::string_view name, std::string_view value) {
    appendFolded(out, std::string(name) + ":" + std::string(value));
}

// With all three fields empty this is empty, and FN is written without a value.
std::string formattedName(const PhoneEntry& entry) {
    std::string name = entry.firstName;
    if (!name.empty() && !entry.lastName.empty()) name += ' ';
    name += entry.lastName;
    return name.empty() ? entry.company : name;
}

void appendCard(std::string& out, const PhoneEntry& e, VCardVersion version) {
    out += "BEGIN:VCARD";
    out += kLineEnd;
    out += version == VCardVersion::V4_0 ? "VERSION:4.0" : "VERSION:3.0";
    out += kLineEnd;
    appendProperty(out, "FN", utf8(formattedName(e)));
    // The fields are escaped one by one and the semicolons added here are not, so a reader splits
    // only between components.
    appendProperty(out, "N", utf8(e.lastName) + ";" + utf8(e.firstName) + ";;;");
    if (!e.company.empty()) appendProperty(out, "ORG", utf8(e.company));
    if (!e.title.empty()) appendProperty(out, "TITLE", utf8(e.title));
    if (!e.address.empty() || !e.city.empty() || !e.state.empty() || !e.zipCode.empty()) {
        appendProperty(out, "ADR",
                       ";;" + utf8(e.address) + ";" + utf8(e.city) + ";" + utf8(e.state) + ";" +
                           utf8(e.zipCode) + ";");
    }
    if (!e.phoneNumber.empty()) appendProperty(out, "TEL", utf8(e.phoneNumber));
    if (!e.comment.empty()) appendProperty(out, "NOTE", utf8(e.comment));
    out += "END:VCARD";
    out += kLineEnd;
}

}  // namespace

std::string writeVCards(std::span<const PhoneEntry> entries, VCardVersion version) {
    std::string out;
    for (const PhoneEntry& entry : entries) appendCard(out, entry, version);
    return out;
}

}  // namespace telidx::contacts
