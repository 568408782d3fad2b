// Reading vCard files (2.1, 3.0 and 4.0) as phones and mail programs write
// them, one card at a time: folded lines (2.1 keeps the blank of a fold,
// later versions drop it), quoted-printable values with their soft line
// breaks, CHARSET parameters (a value with none that is no UTF-8 is read
// as Windows-1252 or the set the user named), the bare parameters of 2.1
// ("TEL;CELL;PREF"), quoted and caret-escaped parameter values, grouped
// properties ("item1.TEL" with its "item1.X-ABLabel"), backslash escapes,
// LF, CR LF, CR CR LF or CR line ends, blank lines, and a byte order mark.
// A line is kept up to 16 KiB and a card up to 1000 lines, so that memory
// stays bounded whatever the file holds. Then one card as a contact:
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
//   phone number   TEL: the first voice number of a mobile (cell), main,
//                  work, home or other phone, the preferred first within a
//                  kind; never a fax or pager ("tel:" of a URI dropped)
//   comment        NOTE
//
// What else the card holds and a person can read (other numbers,
// addresses, e-mail, the ADR's country, name prefix and suffix, nickname,
// URL, birthday, role, further notes, titles and organisations) becomes an
// extra for the comment, in the comment's order: phone numbers, e-mail,
// the rest; anything else is named as left out (PHOTO, X-...).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact.h"
#include "contacts/import_text.h"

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

// Bytes of a line kept as it is read (a PHOTO's data is read past).
inline constexpr std::size_t kLongestKeptLine = 16 * 1024;
// Lines of a card kept.
inline constexpr std::size_t kMostProperties = 1000;

struct PhysicalLine {
    std::string text;
    int number = 0;
    std::size_t cutBytes = 0;  // read past, beyond kLongestKeptLine
};

// The lines of a text, one ahead for the folds.
class PhysicalLines {
  public:
    explicit PhysicalLines(ImportText& text);
    const PhysicalLine* peek();
    std::optional<PhysicalLine> take();

  private:
    bool readLine(PhysicalLine& line);
    ImportText& text_;
    int number_ = 1;
    std::optional<PhysicalLine> ahead_;
};

// The cards of a text, one at a time. fallbackCharset: the set of values
// that name none and are no UTF-8; empty for Windows-1252.
class VCardReader {
  public:
    VCardReader(ImportText& text, std::string fallbackCharset);

    // The next card, nullopt after the last. Throws FormatError as
    // parseVCards says.
    std::optional<VCard> next();

  private:
    std::optional<PhysicalLine> unfolded();
    void joinSoftBreaks(VCardProperty& property, std::size_t& cutBytes);
    std::optional<VCard> take(const PhysicalLine& line);
    std::optional<VCard> finished();

    PhysicalLines lines_;
    std::string fallback_;
    std::optional<VCard> card_;
    int nested_ = 0;
    bool keepFoldBlank_ = false;
    std::size_t propertiesLeftOut_ = 0;
    std::size_t cardsRead_ = 0;
};

class VCardContacts : public ContactReader {
  public:
    VCardContacts(ImportText& text, std::string fallbackCharset);
    std::optional<Contact> next() override;

  private:
    VCardReader reader_;
};

// Throws FormatError, naming the line, for text that is not vCards: a line
// outside BEGIN:VCARD ... END:VCARD that is not blank, a line with no
// colon, a card with no END:VCARD, a text with no card at all.
std::vector<VCard> parseVCards(std::string_view text);

Contact contactOf(const VCard& card);

// parseVCards, then contactOf each card.
std::vector<Contact> readVCardContacts(std::string_view text);

}  // namespace telidx::contacts
