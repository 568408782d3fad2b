// Reading vCard files (2.1, 3.0 and 4.0) as phones and mail programs write
// them: folded lines (2.1 keeps the blank of a fold, later versions drop
// it), quoted-printable values with their soft line breaks, CHARSET
// parameters, the bare parameters of 2.1 ("TEL;CELL;PREF"), quoted and
// caret-escaped parameter values, grouped properties ("item1.TEL" with its
// "item1.X-ABLabel"), backslash escapes, LF or CR line ends and a byte
// order mark. Then one card as a contact:
//
//   company        ORG (its units joined with ", ")
//   first name     N given and additional names
//   last name      N family name; the formatted name FN when the card has
//                  no name of its own and FN is not the company
//   title          TITLE
//   address, city, state, zip code
//                  ADR street (then extended address and post office box),
//                  locality, region, postal code of the preferred ADR
//                  (PREF=1, TYPE=pref, 2.1's PREF), else the first
//   phone number   TEL, the preferred or the first ("tel:" of a URI dropped)
//   comment        NOTE
//
// What else the card holds and a person can read (other numbers,
// addresses, e-mail, the ADR's country, name prefix and suffix, nickname,
// URL, birthday, role, further notes, titles and organisations) becomes an
// extra for the comment; anything else is named as left out (PHOTO, X-...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact.h"

namespace telidx::contacts {

struct VCardParameter {
    std::string name;                 // in capitals
    std::vector<std::string> values;  // unquoted, split at commas
};

struct VCardProperty {
    std::string group;  // "item1", or empty
    std::string name;   // in capitals: "TEL", "X-ABLABEL"
    std::vector<VCardParameter> parameters;
    // UTF-8 once quoted-printable and CHARSET are undone; backslash escapes
    // are still in it, since they depend on the property.
    std::string value;
    bool binary = false;  // base64 data (a photo): value is left empty
    int line = 0;

    // Every value of the parameters of that name (in capitals).
    std::vector<std::string> parameter(std::string_view parameterName) const;
};

struct VCard {
    std::vector<VCardProperty> properties;
    std::vector<std::string> remarks;  // what reading had to guess
    int line = 0;                      // of its BEGIN:VCARD
};

// Throws FormatError, naming the line, for text that is not vCards: a line
// outside BEGIN:VCARD ... END:VCARD that is not blank, a line with no
// colon, a card with no END:VCARD, a text with no card at all.
std::vector<VCard> parseVCards(std::string_view text);

Contact contactOf(const VCard& card);

// parseVCards, then contactOf each card.
std::vector<Contact> readVCardContacts(std::string_view text);

}  // namespace telidx::contacts
