// Entries to CSV and CSV rows to contacts.
#include "contacts/contacts_csv.h"

#include <algorithm>
#include <map>
#include <optional>

#include "contacts/csv_columns.h"
#include "contacts/field_text.h"
#include "phonebook/entry_layout.h"
#include "text/ascii.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneEntry;

using namespace phonebook::field;

// More columns than any address book writes (Outlook's 92): a header
// beyond it is no header.
constexpr std::size_t kMostColumns = 1000;

// Google joins several values of one kind in a cell.
constexpr std::string_view kGoogleJoin = " ::: ";

// What one column of the header is.
struct ColumnUse {
    std::string label;  // the header's name, for the comment
    ColumnRole role = ColumnRole::Other;
    std::string group;  // the address it belongs to ("home", "address1")
    PhoneKind phoneKind = PhoneKind::Other;
    // Lower ranks are chosen first when several columns share a role; columns of equal rank stay
    // in the header's order.
    int rank = 0;
    int number = 0;  // of a numbered column ("Phone 2 - Value"), else 0
    // A cell that holds just this text counts as empty. It is a view copied from the known
    // column's record, so the text behind it must live as long as the plan.
    std::string_view noValue;
    std::optional<std::size_t> labelColumn;  // Google's "Phone 1 - Label" of a value
    // Tells a recognised column from an unknown one, which keeps the role Other as well. The
    // reader refuses a header in which no column is known.
    bool known = false;
};

// Cuts a cell at the joiner and drops blank pieces: "a ::: b" gives "a" and "b", " ::: b" gives
// just "b", and an empty cell gives an empty list. The results are views into the cell's text, so
// that text must outlive them.
std::vector<std::string_view> splitJoined(std::string_view cell) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = cell.find(kGoogleJoin);
        const std::string_view part = text::trimBlanks(cell.substr(0, at));
        if (!part.empty()) parts.push_back(part);
        if (at == std::string_view::npos) return parts;
        cell.remove_prefix(at + kGoogleJoin.size());
    }
}

// Empty parts leave no stray separator behind: "Main St 1", "" and "Box 5" joined with ", " give
// "Main St 1, Box 5".
std::string joinNonEmpty(const std::vector<std::string_view>& parts, std::string_view separator) {
    std::string out;
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// FormattedAddress counts as a part here, so a group that has just that column is still found by
// addressGroups. hasParts leaves it out again.
bool isAddressPart(ColumnRole role) {
    return role == ColumnRole::Street || role == ColumnRole::Street2 ||
           role == ColumnRole::Street3 || role == ColumnRole::PoBox || role == ColumnRole::City ||
           role == ColumnRole::State || role == ColumnRole::ZipCode ||
           role == ColumnRole::Country || role == ColumnRole::FormattedAddress;
}

bool isVoice(PhoneKind kind) {
    return kind != PhoneKind::Fax && kind != PhoneKind::Pager;
}

// Two passes are needed: a label column may stand after the value column it describes, so the
// labels are first gathered by role and number and then attached to the values.
std::vector<ColumnUse> columnUses(const std::vector<std::string>& header) {
    std::vector<ColumnUse> uses(header.size());
    // Google's numbered label columns, by role and number.
    std::map<std::pair<ColumnRole, int>, std::size_t> labels;
    for (std::size_t i = 0; i < header.size(); ++i) {
        ColumnUse& use = uses[i];
        use.label = std::string(text::trimBlanks(header[i]));
        // Counted from 1, so a nameless third column is reported as "column 3".
        if (use.label.empty()) use.label = "column " + std::to_string(i + 1);
        const std::optional<KnownColumn> known = knownColumn(header[i]);
        if (!known) continue;
        use.known = true;
        use.role = known->column->role;
        use.rank = known->column->rank;
        use.noValue = known->column->noValue;
        use.number = known->number;
        use.group = std::string(known->column->group);
        // The number keeps numbered addresses apart: group "address" with number 1 becomes
        // "address1", and number 2 becomes a group of its own.
        if (use.number > 0) use.group += std::to_string(use.number);
        // The kind comes from the table's group name without the number, not from use.group, which
        // may have just had a number added.
        if (use.role == ColumnRole::Phone) use.phoneKind = phoneKindNamed(known->column->group);
        if (use.role == ColumnRole::PhoneLabel || use.role == ColumnRole::EmailLabel) {
            // Should two label columns have the same role and number, the later one wins.
            labels[{use.role, use.number}] = i;
        }
    }
    for (ColumnUse& use : uses) {
        // Number 0 means the column is not numbered, so there is no label column to pair it with.
        if (use.number == 0 || (use.role != ColumnRole::Phone && use.role != ColumnRole::Email)) {
            continue;
        }
        const ColumnRole labelRole =
            use.role == ColumnRole::Phone ? ColumnRole::PhoneLabel : ColumnRole::EmailLabel;
        if (const auto label = labels.find({labelRole, use.number}); label != labels.end()) {
            use.labelColumn = label->second;
        }
    }
    return uses;
}

// A row becomes a contact column by column.
class RowMapping {
  public:
    // Keeps references to the column uses and the row, so both must outlive the mapping. Build a
    // new one for each row: contact() moves its result out and leaves the collected extras behind.
    RowMapping(const std::vector<ColumnUse>& uses, const CsvRecord& row) : uses_(uses), row_(row) {}

    Contact contact() {
        // The cut entries are column indexes and are used on uses_ unchecked, so a row must have
        // been read with the header's size as its limit.
        for (const std::size_t column : row_.cut) {
            contact_.remarks.push_back(uses_[column].label + ": cut to " +
                                       std::to_string(kLongestKeptValue) + " bytes as it was read");
        }
        // The company has to be set before names() runs, because names() compares the display name
        // with it.
        contact_.field(kCompany) = ranked(ColumnRole::Company);
        contact_.field(kTitle) = ranked(ColumnRole::Title);
        contact_.field(kComment) = ranked(ColumnRole::Note);
        names();
        address();
        phones();
        for (std::size_t i = 0; i < uses_.size(); ++i) other(i);
        // Must come last: the steps before it add extras in the order they work, and this call
        // sorts them and moves them into the contact.
        takeExtras();
        return std::move(contact_);
    }

  private:
    // A row may be shorter than the header; its missing cells read as empty. The result is a view
    // into the row, valid as long as the row is unchanged.
    std::string_view value(std::size_t column) const {
        if (column >= row_.values.size()) return {};
        const std::string_view v = text::trimBlanks(row_.values[column]);
        return v == uses_[column].noValue ? std::string_view() : v;
    }

    // Empty text is dropped here, so callers need not test for it. Without a label of its own the
    // extra gets the header's name; the column is kept as the sort key for takeExtras.
    void extra(std::size_t column, std::string_view text, ExtraKind kind, std::string label = {}) {
        if (text.empty()) return;
        extras_.push_back(
            {column,
             {label.empty() ? uses_[column].label : std::move(label), std::string(text), kind}});
    }

    // The extras by kind, each kind in the header's order.
    void takeExtras() {
        // The sort key is the kind, then the column. Stability matters for cells with several
        // values: two addresses from column 5 have equal keys and stay in the order of the cell.
        std::stable_sort(extras_.begin(), extras_.end(), [](const auto& a, const auto& b) {
            return std::pair(a.second.kind, a.first) < std::pair(b.second.kind, b.first);
        });
        for (auto& [column, extra] : extras_) contact_.extras.push_back(std::move(extra));
    }

    // The columns of a role in the order of choice: by rank, then as the
    // header has them.
    std::vector<std::size_t> columnsOf(ColumnRole role) const {
        std::vector<std::size_t> columns;
        for (std::size_t i = 0; i < uses_.size(); ++i) {
            if (uses_[i].role == role) columns.push_back(i);
        }
        std::stable_sort(columns.begin(), columns.end(), [this](std::size_t a, std::size_t b) {
            return uses_[a].rank < uses_[b].rank;
        });
        return columns;
    }

    // The first value of the role fills the field; the others go into the
    // comment.
    std::string ranked(ColumnRole role) {
        // Each call also files the role's remaining values as extras, so calling it twice for one
        // role in the same row would list them twice.
        std::string chosen;
        bool taken = false;
        for (const std::size_t column : columnsOf(role)) {
            const std::string_view v = value(column);
            if (v.empty()) continue;
            if (!taken) {
                chosen = std::string(v);
                taken = true;
            } else {
                extra(column, v, ExtraKind::Other);
            }
        }
        return chosen;
    }

    void names() {
        const std::string first = ranked(ColumnRole::FirstName);
        const std::string middle = ranked(ColumnRole::MiddleName);
        // The entry has no field for a middle name, so "Anna" and "Maria" become the first name
        // "Anna Maria".
        contact_.field(kFirstName) = joinNonEmpty({first, middle}, " ");
        contact_.field(kLastName) = ranked(ColumnRole::LastName);
        contact_.displayName = ranked(ColumnRole::DisplayName);
        // The display name stands in just when both name fields are empty. One equal to the
        // company is not used, since the company field already holds that text.
        if (contact_.field(kFirstName).empty() && contact_.field(kLastName).empty() &&
            !contact_.displayName.empty() && contact_.displayName != contact_.field(kCompany)) {
            contact_.field(kLastName) = contact_.displayName;
            contact_.lastNameNote = "the display name (the row has no first or last name)";
        }
    }

    // The groups of address columns in the order of choice: this program's
    // own first, then as the header has them.
    std::vector<std::string> addressGroups() const {
        std::vector<std::string> groups;
        for (const ColumnUse& use : uses_) {
            if (!isAddressPart(use.role)) continue;
            if (std::find(groups.begin(), groups.end(), use.group) == groups.end()) {
                groups.push_back(use.group);
            }
        }
        // Stable, so the groups other than "own" keep the order in which the header first names
        // them.
        std::stable_partition(groups.begin(), groups.end(),
                              [](const std::string& g) { return g == "own"; });
        return groups;
    }

    // Several columns of one role within a group are joined rather than ranked, so no value among
    // them is lost.
    std::string part(const std::string& group, ColumnRole role) const {
        std::vector<std::string_view> parts;
        for (std::size_t i = 0; i < uses_.size(); ++i) {
            if (uses_[i].group == group && uses_[i].role == role) parts.push_back(value(i));
        }
        return joinNonEmpty(parts, ", ");
    }

    bool hasParts(const std::string& group) const {
        for (std::size_t i = 0; i < uses_.size(); ++i) {
            if (uses_[i].group == group && isAddressPart(uses_[i].role) &&
                uses_[i].role != ColumnRole::FormattedAddress && !value(i).empty()) {
                return true;
            }
        }
        return false;
    }

    // The first address with a part fills the four fields; its country and
    // the other addresses go into the comment.
    void address() {
        // Once a group is chosen, later ones go to the extras. If "home" has just a formatted
        // address and "work" has a street and a city, home fills the address field and work's two
        // values become extras, although work is the more detailed one.
        bool filled = false;
        for (const std::string& group : addressGroups()) {
            const bool parts = hasParts(group);
            const bool chosen =
                !filled && (parts || !part(group, ColumnRole::FormattedAddress).empty());
            for (std::size_t i = 0; i < uses_.size(); ++i) {
                if (uses_[i].group != group || !isAddressPart(uses_[i].role)) continue;
                const bool formatted = uses_[i].role == ColumnRole::FormattedAddress;
                if (formatted && parts) continue;  // the parts say it already
                // Country is an extra even for the chosen address, because the four fields filled
                // below have no place for it.
                if (!chosen || uses_[i].role == ColumnRole::Country) {
                    extra(i, value(i), ExtraKind::Other);
                }
            }
            if (!chosen) continue;
            filled = true;
            contact_.field(kAddress) =
                parts ? joinNonEmpty(
                            {part(group, ColumnRole::Street), part(group, ColumnRole::Street2),
                             part(group, ColumnRole::Street3), part(group, ColumnRole::PoBox)},
                            ", ")
                      : part(group, ColumnRole::FormattedAddress);
            // For a group chosen by its formatted address these three stay empty: the whole text
            // is in the address field and is not taken apart.
            contact_.field(kCity) = part(group, ColumnRole::City);
            contact_.field(kState) = part(group, ColumnRole::State);
            contact_.field(kZip) = part(group, ColumnRole::ZipCode);
        }
    }

    // One number found in a row. The text is a view into the row's cell, while the label is a copy
    // because labelled() may compose it.
    struct Number {
        PhoneKind kind;
        std::string_view text;
        std::string label;
        std::size_t column;
    };

    // Names a value by its label cell where there is one: noun "Phone" with the cell "* Mobile"
    // gives "Phone (Mobile)". With no label column or an empty label cell the header's name is
    // used.
    std::string labelled(std::size_t column, std::string_view noun) const {
        const ColumnUse& use = uses_[column];
        if (!use.labelColumn) return use.label;
        std::string_view label = value(*use.labelColumn);
        if (label.starts_with("* ")) label.remove_prefix(2);  // Google's mark of the first
        return label.empty() ? use.label : std::string(noun) + " (" + std::string(label) + ")";
    }

    // The first voice number in the order of kinds dials; the rest go into
    // the comment.
    void phones() {
        std::vector<Number> numbers;
        for (std::size_t i = 0; i < uses_.size(); ++i) {
            if (uses_[i].role != ColumnRole::Phone) continue;
            PhoneKind kind = uses_[i].phoneKind;
            // A label column decides the kind row by row and overrides the kind derived from the
            // header.
            if (uses_[i].labelColumn) kind = phoneKindOf(value(*uses_[i].labelColumn));
            for (const std::string_view number : numbersIn(i)) {
                numbers.push_back({kind, number, labelled(i, "Phone"), i});
            }
        }
        const auto dialled =
            std::min_element(numbers.begin(), numbers.end(), [](const Number& a, const Number& b) {
                // A voice number comes before a fax or pager, and among voice numbers the smaller
                // enumerator wins, so the order of PhoneKind's enumerators is the order of choice.
                // On a tie min_element returns the first, so of two numbers of the same kind the
                // one further left dials.
                return isVoice(a.kind) && (!isVoice(b.kind) || a.kind < b.kind);
            });
        for (auto it = numbers.begin(); it != numbers.end(); ++it) {
            // The second test is needed when a row has just fax or pager numbers: min_element
            // still points at one of them, but it must become an extra and leave the phone field
            // empty.
            if (it == dialled && isVoice(it->kind)) {
                contact_.field(kPhone) = std::string(it->text);
            } else {
                extra(it->column, it->text, ExtraKind::Phone, it->label);
            }
        }
    }

    // This program's own column holds one number as it was stored; the
    // other layouts' cells may join several.
    std::vector<std::string_view> numbersIn(std::size_t i) const {
        // Splitting the own column would break a stored number that happens to contain the joiner.
        if (uses_[i].phoneKind != PhoneKind::Own) return splitJoined(value(i));
        const std::string_view number = text::trimBlanks(value(i));
        if (number.empty()) return {};
        return {number};
    }

    // Handles the roles that the earlier steps leave alone. The default case skips columns already
    // used by those steps, and label columns, whose text appears through labelled().
    void other(std::size_t i) {
        switch (uses_[i].role) {
            case ColumnRole::Email:
                for (const std::string_view address : splitJoined(value(i))) {
                    extra(i, address, ExtraKind::Email, labelled(i, "E-mail"));
                }
                break;
            case ColumnRole::Groups: {
                std::vector<std::string_view> own;
                for (const std::string_view group : splitJoined(value(i))) {
                    // Google marks its built-in groups, such as "* myContacts", with this prefix;
                    // they say nothing about the contact and are dropped.
                    if (!group.starts_with("* ")) own.push_back(group);
                }
                extra(i, joinNonEmpty(own, ", "), ExtraKind::Other);
                break;
            }
            case ColumnRole::Other:
                extra(i, value(i), ExtraKind::Other);
                break;
            default:
                break;
        }
    }

    const std::vector<ColumnUse>& uses_;
    const CsvRecord& row_;
    Contact contact_;
    std::vector<std::pair<std::size_t, Extra>> extras_;  // with their columns
};

// The display name needs no test: names() either copies it to the last name or leaves it because a
// name or the company is already filled. Remarks alone do not make a contact.
bool isEmpty(const Contact& contact) {
    return contact.extras.empty() &&
           std::all_of(contact.fields.begin(), contact.fields.end(),
                       [](const std::string& field) { return field.empty(); });
}

std::string headerNames(const std::vector<std::string>& header) {
    std::string names;
    for (const std::string& name : header) {
        if (!names.empty()) names += ", ";
        names += "\"" + std::string(text::trimBlanks(name)) + "\"";
    }
    return names;
}

// These are the same layout names that writeContactsCsv puts in its header row, so the message
// lists what an exported file would have.
std::string ownNames() {
    std::string names;
    for (const phonebook::FieldLayout& field : phonebook::kEntryLayout) {
        if (!names.empty()) names += ", ";
        names += field.name;
    }
    return names;
}

}  // namespace

// The column uses are worked out once from the header and shared by the mapping of each row.
struct CsvContacts::Plan {
    std::vector<ColumnUse> columns;
};

// One vector serves the header and then the entries, each value being overwritten in layout order,
// so names and values line up. With no entries the result is the header row alone.
std::string writeContactsCsv(std::span<const PhoneEntry> entries) {
    std::vector<std::string> values;
    for (const phonebook::FieldLayout& field : phonebook::kEntryLayout) {
        values.emplace_back(field.name);
    }
    std::string out = csvRecord(values);
    for (const PhoneEntry& entry : entries) {
        for (std::size_t f = 0; f < phonebook::kEntryLayout.size(); ++f) {
            values[f] = fieldToUtf8(entry.*phonebook::kEntryLayout[f].member);
        }
        out += csvRecord(values);
    }
    return out;
}

CsvContacts::CsvContacts(ImportText& text)
    : reader_(text, separatorOf(text.ahead())), plan_(std::make_unique<Plan>()) {
    std::optional<CsvRecord> header = reader_.next(kMostColumns);
    if (!header) throw FormatError("no header row (the file is empty)");
    // 1000 columns pass and 1001 are refused. valueCount is tested because the read itself was
    // limited to kMostColumns.
    if (header->valueCount > kMostColumns) {
        throw FormatError("line " + std::to_string(header->line) +
                          ": the header row has more than " + std::to_string(kMostColumns) +
                          " columns");
    }
    // Moves out just the values; header->line is still used in the message below. header_ must be
    // set before next() is called, as its size is the limit for the rows.
    header_ = std::move(header->values);
    plan_->columns = columnUses(header_);
    if (std::none_of(plan_->columns.begin(), plan_->columns.end(),
                     [](const ColumnUse& use) { return use.known; })) {
        throw FormatError("line " + std::to_string(header->line) +
                          ": the header row names no column the import knows (it names " +
                          headerNames(header_) + "); it knows " + ownNames() +
                          " and the columns of the CSV files of Google Contacts, Outlook, "
                          "Outlook.com and Thunderbird (man telidx lists them)");
    }
}

// Defined here, after Plan is complete, because deleting plan_ needs the full type.
CsvContacts::~CsvContacts() = default;

std::optional<Contact> CsvContacts::next() {
    while (std::optional<CsvRecord> row = reader_.next(header_.size())) {
        // A row with values left out ends the import with an error instead of losing them
        // silently. A row shorter than the header is accepted.
        if (row->valuesLeftOut > 0) {
            throw FormatError("line " + std::to_string(row->line) + ": " +
                              std::to_string(row->valueCount) + " values, but the header has " +
                              std::to_string(header_.size()) + " names");
        }
        // A row of empty cells is no contact; one written with its empty
        // values quoted is an empty entry, as the export writes one.
        Contact contact = RowMapping(plan_->columns, *row).contact();
        if (!isEmpty(contact) || row->quoted) return contact;
    }
    return std::nullopt;
}

// All or nothing: a FormatError from the header or a later row passes through to the caller, and
// the contacts read so far are discarded. The charset is decided before the reader is built,
// because its constructor already looks ahead in the text to find the separator.
std::vector<Contact> readCsvContacts(std::string_view text) {
    StringSource source(text);
    ImportText decoded(source);
    decoded.decideCharset("");
    CsvContacts reader(decoded);
    std::vector<Contact> contacts;
    while (std::optional<Contact> contact = reader.next()) contacts.push_back(std::move(*contact));
    return contacts;
}

}  // namespace telidx::contacts
