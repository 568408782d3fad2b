// vCard text as the import reads it. A text is refused as a whole or gives
// one entry per card; every entry is text line input could have typed; the
// report holds no control bytes; and the entries written as vCards and CSV
// read back the same, with nothing to report.
#include <cstddef>
#include <cstdint>

#include "contacts_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace telidx;
    const std::string_view text = fuzz::textOf(data, size);
    std::vector<contacts::VCard> cards;
    try {
        cards = contacts::parseVCards(text);
    } catch (const contacts::FormatError&) {
        return 0;
    }
    fuzz::require(!cards.empty(), "no card and no error");
    std::vector<contacts::Contact> contacts;
    for (const contacts::VCard& card : cards) contacts.push_back(contacts::contactOf(card));
    const contacts::ImportResult imported = contacts::importEntries(contacts);
    fuzz::require(imported.entries.size() == cards.size(), "not one entry per card");
    fuzz::requireTypableEntries(imported);
    fuzz::requireRoundTrips(imported);
    return 0;
}
