// The table of column names.
#include "contacts/csv_columns.h"

#include <array>
#include <cctype>

namespace telidx::contacts {
namespace {

using R = ColumnRole;

// clang-format off
constexpr std::array kColumns = std::to_array<ColumnName>({
    // This program's own header, and the names spreadsheets give.
    {"Company", R::Company},
    {"First Name", R::FirstName},
    {"Last Name", R::LastName},
    {"Title", R::Title, {}, 1},  // Outlook's "Title" is Mr. or Dr.: Job Title wins
    {"Address", R::Street, "own"},
    {"City", R::City, "own"},
    {"State", R::State, "own"},
    {"Zip Code", R::ZipCode, "own"},
    {"Zip", R::ZipCode, "own"},
    {"Postal Code", R::ZipCode, "own"},
    {"Country", R::Country, "own"},
    {"Phone Number", R::Phone, "own"},
    {"Phone", R::Phone, "own"},
    {"Telephone", R::Phone, "own"},
    {"Mobile", R::Phone, "mobile"},
    {"Comment", R::Note},
    {"Note", R::Note},
    {"Email", R::Email},
    {"E-mail", R::Email},
    {"Email Address", R::Email},
    {"Name", R::DisplayName},
    {"Organization", R::Company},
    {"Surname", R::LastName},

    // Outlook for Windows (English) and Outlook.com.
    {"Middle Name", R::MiddleName},
    {"Job Title", R::Title},
    {"Business Street", R::Street, "business"},
    {"Business Street 2", R::Street2, "business"},
    {"Business Street 3", R::Street3, "business"},
    {"Business Address PO Box", R::PoBox, "business"},
    {"Business City", R::City, "business"},
    {"Business State", R::State, "business"},
    {"Business Postal Code", R::ZipCode, "business"},
    {"Business Country/Region", R::Country, "business"},
    {"Home Street", R::Street, "home"},
    {"Home Street 2", R::Street2, "home"},
    {"Home Street 3", R::Street3, "home"},
    {"Home Address PO Box", R::PoBox, "home"},
    {"Home City", R::City, "home"},
    {"Home State", R::State, "home"},
    {"Home Postal Code", R::ZipCode, "home"},
    {"Home Country/Region", R::Country, "home"},
    {"Other Street", R::Street, "other"},
    {"Other Street 2", R::Street2, "other"},
    {"Other Street 3", R::Street3, "other"},
    {"Other Address PO Box", R::PoBox, "other"},
    {"Other City", R::City, "other"},
    {"Other State", R::State, "other"},
    {"Other Postal Code", R::ZipCode, "other"},
    {"Other Country/Region", R::Country, "other"},
    {"Mobile Phone", R::Phone, "mobile"},
    {"Mobile Phone 2", R::Phone, "mobile"},
    {"Primary Phone", R::Phone, "main"},
    {"Company Main Phone", R::Phone, "main"},
    {"Business Phone", R::Phone, "business"},
    {"Business Phone 2", R::Phone, "business"},
    {"Home Phone", R::Phone, "home"},
    {"Home Phone 2", R::Phone, "home"},
    {"Other Phone", R::Phone, "other"},
    {"Car Phone", R::Phone, "other"},
    {"Callback", R::Phone, "other"},
    {"Radio Phone", R::Phone, "other"},
    {"Assistant's Phone", R::Phone, "other"},
    {"ISDN", R::Phone, "other"},
    {"Business Fax", R::Phone, "fax"},
    {"Home Fax", R::Phone, "fax"},
    {"Other Fax", R::Phone, "fax"},
    {"Telex", R::Phone, "fax"},
    {"TTY/TDD Phone", R::Phone, "fax"},
    {"Pager", R::Phone, "pager"},
    {"E-mail Address", R::Email},
    {"E-mail 2 Address", R::Email},
    {"E-mail 3 Address", R::Email},
    {"E-mail Type", R::Silent},
    {"E-mail 2 Type", R::Silent},
    {"E-mail 3 Type", R::Silent},
    {"E-mail Display Name", R::Silent},
    {"E-mail 2 Display Name", R::Silent},
    {"E-mail 3 Display Name", R::Silent},
    {"Notes", R::Note},
    {"Birthday", R::Other, {}, 0, "0/0/00"},
    {"Anniversary", R::Other, {}, 0, "0/0/00"},
    {"Gender", R::Other, {}, 0, "Unspecified"},
    {"Priority", R::Other, {}, 0, "Normal"},
    {"Sensitivity", R::Other, {}, 0, "Normal"},
    {"Private", R::Other, {}, 0, "False"},

    // Outlook for Windows (German).
    {"Vorname", R::FirstName},
    {"Weitere Vornamen", R::MiddleName},
    {"Nachname", R::LastName},
    {"Firma", R::Company},
    {"Position", R::Title},
    {"Straße geschäftlich", R::Street, "business"},
    {"Straße geschäftlich 2", R::Street2, "business"},
    {"Straße geschäftlich 3", R::Street3, "business"},
    {"Postfach geschäftlich", R::PoBox, "business"},
    {"Ort geschäftlich", R::City, "business"},
    {"Region geschäftlich", R::State, "business"},
    {"Postleitzahl geschäftlich", R::ZipCode, "business"},
    {"Land/Region geschäftlich", R::Country, "business"},
    {"Straße privat", R::Street, "home"},
    {"Straße privat 2", R::Street2, "home"},
    {"Straße privat 3", R::Street3, "home"},
    {"Postfach privat", R::PoBox, "home"},
    {"Ort privat", R::City, "home"},
    {"Bundesland/Kanton privat", R::State, "home"},
    {"Region privat", R::State, "home"},
    {"Postleitzahl privat", R::ZipCode, "home"},
    {"Land/Region privat", R::Country, "home"},
    {"Weitere Straße", R::Street, "other"},
    {"Weitere Straße 2", R::Street2, "other"},
    {"Weitere Straße 3", R::Street3, "other"},
    {"Weiteres Postfach", R::PoBox, "other"},
    {"Weiterer Ort", R::City, "other"},
    {"Weiteres/r Bundesland/Kanton", R::State, "other"},
    {"Weitere Postleitzahl", R::ZipCode, "other"},
    {"Weiteres/r Land/Region", R::Country, "other"},
    {"Mobiltelefon", R::Phone, "mobile"},
    {"Mobiltelefon 2", R::Phone, "mobile"},
    {"Haupttelefon", R::Phone, "main"},
    {"Telefon Firma", R::Phone, "main"},
    {"Telefon geschäftlich", R::Phone, "business"},
    {"Telefon geschäftlich 2", R::Phone, "business"},
    {"Telefon privat", R::Phone, "home"},
    {"Telefon privat 2", R::Phone, "home"},
    {"Weiteres Telefon", R::Phone, "other"},
    {"Autotelefon", R::Phone, "other"},
    {"Rückmeldung", R::Phone, "other"},
    {"Telefon Assistent", R::Phone, "other"},
    {"Funktelefon", R::Phone, "other"},
    {"Fax geschäftlich", R::Phone, "fax"},
    {"Fax privat", R::Phone, "fax"},
    {"Weiteres Fax", R::Phone, "fax"},
    {"Telefon für Hörbehinderte", R::Phone, "fax"},
    {"E-Mail-Adresse", R::Email},
    {"E-Mail 2: Adresse", R::Email},
    {"E-Mail 3: Adresse", R::Email},
    {"E-Mail-Typ", R::Silent},
    {"E-Mail 2: Typ", R::Silent},
    {"E-Mail 3: Typ", R::Silent},
    {"E-Mail: Angezeigter Name", R::Silent},
    {"E-Mail 2: Angezeigter Name", R::Silent},
    {"E-Mail 3: Angezeigter Name", R::Silent},
    {"Notizen", R::Note},
    {"Geburtstag", R::Other, {}, 0, "0.0.00"},
    {"Jahrestag", R::Other, {}, 0, "0.0.00"},
    {"Geschlecht", R::Other, {}, 0, "Nicht angegeben"},
    {"Priorität", R::Other, {}, 0, "Normal"},
    {"Vertraulichkeit", R::Other, {}, 0, "Normal"},
    {"Privat", R::Other, {}, 0, "Aus"},

    // Thunderbird.
    {"Display Name", R::DisplayName},
    {"Primary Email", R::Email},
    {"Secondary Email", R::Email},
    {"Work Phone", R::Phone, "business"},
    {"Mobile Number", R::Phone, "mobile"},
    {"Fax Number", R::Phone, "fax"},
    {"Pager Number", R::Phone, "pager"},
    {"Home Address", R::Street, "home"},
    {"Home Address 2", R::Street2, "home"},
    {"Home ZipCode", R::ZipCode, "home"},
    {"Home Country", R::Country, "home"},
    {"Work Address", R::Street, "work"},
    {"Work Address 2", R::Street2, "work"},
    {"Work City", R::City, "work"},
    {"Work State", R::State, "work"},
    {"Work ZipCode", R::ZipCode, "work"},
    {"Work Country", R::Country, "work"},

    // Google Contacts: the current layout and the older one. Numbered
    // columns come in groups: "Phone 1 - Label" says what "Phone 1 -
    // Value" is.
    {"Given Name", R::FirstName},
    {"Additional Name", R::MiddleName},
    {"Family Name", R::LastName},
    {"Organization Name", R::Company},
    {"Organization Title", R::Title},
    {"Organization # - Name", R::Company},
    {"Organization # - Title", R::Title},
    {"Organization # - Type", R::Silent},
    {"File As", R::Silent},
    {"Photo", R::Silent},
    {"Labels", R::Groups},
    {"Group Membership", R::Groups},
    {"Phone # - Value", R::Phone},
    {"Phone # - Label", R::PhoneLabel},
    {"Phone # - Type", R::PhoneLabel},
    {"E-mail # - Value", R::Email},
    {"E-mail # - Label", R::EmailLabel},
    {"E-mail # - Type", R::EmailLabel},
    {"Address # - Street", R::Street, "address"},
    {"Address # - Extended Address", R::Street2, "address"},
    {"Address # - PO Box", R::PoBox, "address"},
    {"Address # - City", R::City, "address"},
    {"Address # - Region", R::State, "address"},
    {"Address # - Postal Code", R::ZipCode, "address"},
    {"Address # - Country", R::Country, "address"},
    {"Address # - Formatted", R::FormattedAddress, "address"},
    {"Address # - Label", R::Silent},
    {"Address # - Type", R::Silent},
    {"Website # - Label", R::Silent},
    {"Website # - Type", R::Silent},
});
// clang-format on

// Letters and digits only, ASCII letters in lower case; a byte above 127
// (ß, ä) stays, so that the German names compare as they are.
std::string comparable(std::string_view name, bool numbersAsHash) {
    // With numbersAsHash false, "E-mail 2 Address" becomes "email2address" and a '#' is dropped
    // like other punctuation. With it true, "Phone 12 - Value" and the table's "Phone # - Value"
    // both become "phone#value", which is how knownColumn() matches numbered columns.
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The character functions of <cctype> are undefined for negative values other than EOF,
        // and a byte of ß or ä is negative where char is signed.
        const auto c = static_cast<unsigned char>(name[i]);
        if (numbersAsHash && std::isdigit(c)) {
            out.push_back('#');
            // The rest of the digits are skipped so that a run gives one '#': "Phone 1" and "Phone
            // 12" must compare alike.
            while (i + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[i + 1]))) {
                ++i;
            }
        } else if (c >= 0x80 || std::isalnum(c) || (numbersAsHash && c == '#')) {
            // A '#' passes through in this mode alone, so that the placeholder in a table name
            // meets the one made from a header's digits.
            out.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    return out;
}

// The first number in a name, 0 for none.
int numberIn(std::string_view name) {
    // Digits are read from the name as it was written, since comparable() has already replaced
    // them with '#' in the form used for matching. "Address 3 - City" gives 3.
    int number = 0;
    bool seen = false;
    for (const char c : name) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number = number * 10 + (c - '0');
            seen = true;
            // Stops a long run of digits before it can overflow int: at most 9999 is multiplied,
            // so the result never exceeds 99999. "Phone 123456 - Value" gives 12345.
            if (number > 9999) break;
        } else if (seen) {
            // The first run of digits is complete; a second number later in the name must not be
            // joined to it.
            break;
        }
    }
    return number;
}

// One word and the kind it stands for. phoneKindOf() looks for the word inside text that
// comparable() has reduced, so it has to be in lower case, without spaces or punctuation;
// phoneKindNamed() compares it whole with a table group.
struct Label {
    std::string_view word;
    PhoneKind kind;
};

// Checked in this order: "Work Fax" is a fax before it is work.
constexpr std::array<Label, 9> kPhoneLabels{{{"fax", PhoneKind::Fax},
                                             {"pager", PhoneKind::Pager},
                                             {"mobile", PhoneKind::Mobile},
                                             {"cell", PhoneKind::Mobile},
                                             {"main", PhoneKind::Main},
                                             {"work", PhoneKind::Business},
                                             {"business", PhoneKind::Business},
                                             {"home", PhoneKind::Home},
                                             {"own", PhoneKind::Own}}};

}  // namespace

// Two passes over the table: first the name with its digits as they are, then with each number
// turned into '#'. The pointer returned refers to the constant table, so it stays valid for the
// whole run of the program.
std::optional<KnownColumn> knownColumn(std::string_view headerName) {
    // The exact pass goes first because some names in the table carry a number of their own.
    // "Business Phone 2" is found here by its own row, with number 0, and is not treated as a
    // numbered group.
    const std::string exact = comparable(headerName, false);
    for (const ColumnName& column : kColumns) {
        // The first row that compares equal answers. "E-mail Address" and "Email Address" both
        // reduce to "emailaddress", so either header gets the earlier row; rows that reduce to the
        // same text should therefore agree in role and group.
        if (comparable(column.name, false) == exact) return KnownColumn{&column, 0};
    }
    const std::string numbered = comparable(headerName, true);
    // Without a '#' the header held neither a digit nor a '#', so no numbered row can match and
    // the second pass is spared.
    if (numbered.find('#') == std::string::npos) return std::nullopt;
    for (const ColumnName& column : kColumns) {
        // Rows without a placeholder are passed over. Otherwise "Business Street 4" would become
        // "businessstreet#" and match the row "Business Street 2", whose own digit turns into '#'
        // as well; as it is, such a header stays unknown.
        if (column.name.find('#') != std::string_view::npos &&
            comparable(column.name, true) == numbered) {
            // The number keeps columns of one group together and apart from others: "Phone 2 -
            // Label" and "Phone 2 - Value" find different rows but both carry 2.
            return KnownColumn{&column, numberIn(headerName)};
        }
    }
    return std::nullopt;
}

std::span<const ColumnName> knownColumns() {
    // The span views the constant table itself, so a caller may hold on to it; the order is that
    // of the rows above.
    return kColumns;
}

PhoneKind phoneKindOf(std::string_view label) {
    // Reducing the label first lets "* Mobile" and "MOBILE" both be searched as "mobile".
    const std::string words = comparable(label, false);
    for (const Label& each : kPhoneLabels) {
        // A word counts anywhere in the label, so "Cellular" is a mobile, and the order of
        // kPhoneLabels settles labels with two words: "Work Mobile" is a mobile. Own is left out
        // because its word is part of ordinary ones: "Downtown" would otherwise become the
        // program's own number.
        if (each.kind != PhoneKind::Own && words.find(each.word) != std::string::npos) {
            return each.kind;
        }
    }
    // An empty label or one with none of the words ends here, which still leaves the number a
    // voice number rather than a fax or pager.
    return PhoneKind::Other;
}

// Unlike phoneKindOf(), this takes the group exactly as the table spells it, in lower case, and
// accepts "own" as well, because a group is a fixed key and not text from an address book.
PhoneKind phoneKindNamed(std::string_view group) {
    for (const Label& each : kPhoneLabels) {
        if (each.word == group) return each.kind;
    }
    // The group "other" has no entry in kPhoneLabels and gets its kind from here, as does the
    // empty group of "Phone # - Value". A group misspelled in the table would also end up here
    // without any error.
    return PhoneKind::Other;
}

}  // namespace telidx::contacts
