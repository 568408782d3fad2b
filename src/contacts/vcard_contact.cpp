// One vCard as a contact: the ten fields, the extras for the comment and
// the names of what had no place.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>

#include "contacts/csv_columns.h"
#include "contacts/vcard_reader.h"
#include "contacts/vcard_text.h"
#include "phonebook/entry_layout.h"
#include "text/ascii.h"

namespace telidx::contacts {
namespace {

using namespace phonebook::field;

// Read elsewhere, or saying nothing about the person.
constexpr std::array<std::string_view, 10> kStructural{
    "VERSION", "PRODID", "REV", "UID", "N", "FN", "X-ABLABEL", "KIND", "CLIENTPIDMAP", "SOURCE"};

// Text a person reads, kept in the comment when it has no field.
constexpr std::array<std::string_view, 13> kReadable{
    "TEL",      "EMAIL", "ADR",  "NOTE",        "ORG",  "TITLE", "ROLE",
    "NICKNAME", "URL",   "BDAY", "ANNIVERSARY", "IMPP", "GENDER"};

// Never text, whatever their value says.
constexpr std::array<std::string_view, 4> kBinary{"PHOTO", "LOGO", "SOUND", "KEY"};

// Types that say nothing to the reader of a label.
constexpr std::array<std::string_view, 4> kQuietTypes{"pref", "internet", "voice", "x400"};

constexpr int kNotPreferred = 101;  // PREF runs from 1 (most) to 100

template <std::size_t N>
bool isOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string joinNonEmpty(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// A component's list values, unescaped and joined. A comma that should
// have been escaped ("Storgata 1, 2nd floor") reads back as it was.
std::string listText(std::string_view component, std::string_view separator) {
    std::vector<std::string> values;
    for (const std::string_view value : splitUnescaped(component, ',')) {
        values.push_back(unescapeText(text::trimBlanks(value)));
    }
    return joinNonEmpty(values, separator);
}

// ORG's name and units: text with no lists.
std::string organisation(const VCardProperty& org) {
    std::vector<std::string> units;
    for (const std::string_view unit : splitUnescaped(org.value, ';')) {
        units.push_back(unescapeText(unit));
    }
    return joinNonEmpty(units, ", ");
}

// The components of a compound value, each list joined; missing ones empty.
std::vector<std::string> components(const VCardProperty& property, std::size_t count,
                                    std::string_view listSeparator) {
    std::vector<std::string> out;
    for (const std::string_view component : splitUnescaped(property.value, ';')) {
        out.push_back(listText(component, listSeparator));
    }
    out.resize(std::max(count, out.size()));
    return out;
}

std::vector<std::string> types(const VCardProperty& property) {
    std::vector<std::string> out;
    for (const std::string& type : property.parameter("TYPE")) {
        if (!type.empty()) out.push_back(lower(type));
    }
    return out;
}

int preferenceOf(const VCardProperty& property) {
    int rank = kNotPreferred;
    for (const std::string& value : property.parameter("PREF")) {
        int n = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (error == std::errc{} && end == value.data() + value.size() && n >= 1 && n <= 100) {
            rank = std::min(rank, n);
        }
    }
    const std::vector<std::string> t = types(property);
    if (std::find(t.begin(), t.end(), "pref") != t.end()) rank = std::min(rank, 1);
    return rank;
}

// Apple's "_$!<Mobile>!$_" is "Mobile".
std::string labelText(std::string_view label) {
    if (label.starts_with("_$!<") && label.ends_with(">!$_")) {
        label = label.substr(4, label.size() - 8);
    }
    return unescapeText(label);
}

// A number given as a URI (VALUE=uri, as 4.0 prefers) loses its "tel:";
// as text, "tel:" is part of what the user wrote.
std::string telNumber(const VCardProperty& property) {
    std::string number = unescapeText(property.value);
    const std::vector<std::string> value = property.parameter("VALUE");
    const bool uri = !value.empty() && lower(value.front()) == "uri";
    if (uri && lower(std::string_view(number).substr(0, 4)) == "tel:") number.erase(0, 4);
    return number;
}

// ADR's post office box, extended address and street as one address line,
// the street first: "Main St 1, Suite 3, PO Box 7".
std::string streetText(const std::vector<std::string>& parts) {
    return joinNonEmpty({parts[2], parts[1], parts[0]}, ", ");
}

std::string addressText(const VCardProperty& adr) {
    const std::vector<std::string> parts = components(adr, 7, ", ");
    return joinNonEmpty({streetText(parts), parts[3], parts[4], parts[5], parts[6]}, ", ");
}

class CardMapping {
  public:
    explicit CardMapping(const VCard& card) : card_(card) {
        for (const VCardProperty& p : card.properties) {
            if (p.name == "X-ABLABEL" && !p.group.empty()) labels_[p.group] = labelText(p.value);
        }
        chosenTel_ = numberToDial();
        chosenAdr_ =
            preferred("ADR", [](const VCardProperty& p) { return !addressText(p).empty(); });
    }

    Contact contact() {
        contact_.remarks = card_.remarks;
        for (std::size_t i = 0; i < card_.properties.size(); ++i) take(i);
        nameFromFormattedName();
        return std::move(contact_);
    }

  private:
    // What a TEL's types and its group's label say it is.
    PhoneKind kindOf(const VCardProperty& tel) const {
        std::string words;
        for (const std::string& type : types(tel)) words += type + " ";
        if (const auto label = labels_.find(tel.group);
            !tel.group.empty() && label != labels_.end()) {
            words += label->second;
        }
        return phoneKindOf(words);
    }

    // The first voice number in the order of kinds (mobile, main, work,
    // home, other), the preferred first within a kind; never a fax or pager.
    std::optional<std::size_t> numberToDial() const {
        std::optional<std::size_t> best;
        std::pair<PhoneKind, int> bestRank{PhoneKind::Fax, 0};
        for (std::size_t i = 0; i < card_.properties.size(); ++i) {
            const VCardProperty& p = card_.properties[i];
            if (p.name != "TEL" || p.binary || telNumber(p).empty()) continue;
            const PhoneKind kind = kindOf(p);
            if (kind == PhoneKind::Fax || kind == PhoneKind::Pager) continue;
            const std::pair<PhoneKind, int> rank{kind, preferenceOf(p)};
            if (!best || rank < bestRank) {
                best = i;
                bestRank = rank;
            }
        }
        return best;
    }

    template <typename HasText>
    std::optional<std::size_t> preferred(std::string_view name, HasText hasText) const {
        std::optional<std::size_t> best;
        int bestRank = kNotPreferred + 1;
        for (std::size_t i = 0; i < card_.properties.size(); ++i) {
            const VCardProperty& p = card_.properties[i];
            if (p.name != name || p.binary || !hasText(p)) continue;
            if (const int rank = preferenceOf(p); rank < bestRank) {
                best = i;
                bestRank = rank;
            }
        }
        return best;
    }

    // "TEL (work, cell)", or the group's label: "TEL (Mobile)".
    std::string labelOf(const VCardProperty& property) const {
        if (const auto label = labels_.find(property.group);
            !property.group.empty() && label != labels_.end() && !label->second.empty()) {
            return property.name + " (" + label->second + ")";
        }
        std::vector<std::string> shown;
        for (std::string& type : types(property)) {
            if (!isOneOf(type, kQuietTypes) &&
                std::find(shown.begin(), shown.end(), type) == shown.end()) {
                shown.push_back(std::move(type));
            }
        }
        const std::string list = joinNonEmpty(shown, ", ");
        return list.empty() ? property.name : property.name + " (" + list + ")";
    }

    void extra(std::string label, std::string text, ExtraKind kind = ExtraKind::Other) {
        if (!text.empty()) contact_.extras.push_back({std::move(label), std::move(text), kind});
    }

    void leaveOut(const std::string& name) {
        auto& leftOut = contact_.leftOut;
        if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end()) {
            leftOut.push_back(name);
        }
    }

    // The first property of a kind fills its field; the rest are extras.
    void takeText(const VCardProperty& property, int field, std::string text) {
        if (text.empty()) return;
        if (filled_[field]) {
            extra(labelOf(property), std::move(text));
            return;
        }
        filled_[field] = true;
        contact_.field(field) = std::move(text);
    }

    void take(std::size_t index) {
        const VCardProperty& p = card_.properties[index];
        if (p.binary || isOneOf(p.name, kBinary)) {
            leaveOut(p.name);
        } else if (p.name == "N") {
            takeName(p);
        } else if (p.name == "FN") {
            if (formattedName_.empty()) formattedName_ = unescapeText(p.value);
        } else if (p.name == "TEL") {
            if (chosenTel_ == index) {
                contact_.field(kPhone) = telNumber(p);
            } else {
                extra(labelOf(p), telNumber(p), ExtraKind::Phone);
            }
        } else if (p.name == "ADR") {
            takeAddress(p, chosenAdr_ == index);
        } else if (p.name == "ORG") {
            takeText(p, kCompany, organisation(p));
        } else if (p.name == "TITLE") {
            takeText(p, kTitle, unescapeText(p.value));
        } else if (p.name == "NOTE") {
            takeText(p, kComment, unescapeText(p.value));
        } else if (p.name == "EMAIL") {
            extra(labelOf(p), unescapeText(p.value), ExtraKind::Email);
        } else if (isOneOf(p.name, kReadable)) {
            extra(labelOf(p), unescapeText(p.value));
        } else if (!isOneOf(p.name, kStructural)) {
            leaveOut(p.name);
        }
    }

    void takeName(const VCardProperty& n) {
        if (hasName_) return;
        hasName_ = true;
        const std::vector<std::string> parts = components(n, 5, " ");
        contact_.field(kLastName) = parts[0];
        contact_.field(kFirstName) = joinNonEmpty({parts[1], parts[2]}, " ");
        extra("Name prefix", parts[3]);
        extra("Name suffix", parts[4]);
    }

    void takeAddress(const VCardProperty& adr, bool chosen) {
        if (!chosen) {
            extra(labelOf(adr), addressText(adr));
            return;
        }
        const std::vector<std::string> parts = components(adr, 7, ", ");
        contact_.field(kAddress) = streetText(parts);
        contact_.field(kCity) = parts[3];
        contact_.field(kState) = parts[4];
        contact_.field(kZip) = parts[5];
        extra("Country", parts[6]);
    }

    // A card with no name of its own (4.0 makes N optional) keeps its
    // formatted name as the last name, unless that only repeats the company.
    void nameFromFormattedName() {
        contact_.displayName = formattedName_;
        const bool named =
            !contact_.field(kFirstName).empty() || !contact_.field(kLastName).empty();
        if (named || formattedName_.empty() || formattedName_ == contact_.field(kCompany)) return;
        contact_.field(kLastName) = formattedName_;
        contact_.lastNameNote = "the card's formatted name (it has no N)";
    }

    const VCard& card_;
    Contact contact_;
    std::map<std::string, std::string> labels_;
    std::optional<std::size_t> chosenTel_;
    std::optional<std::size_t> chosenAdr_;
    std::array<bool, kComment + 1> filled_{};
    bool hasName_ = false;
    std::string formattedName_;
};

}  // namespace

Contact contactOf(const VCard& card) {
    return CardMapping(card).contact();
}

}  // namespace telidx::contacts
