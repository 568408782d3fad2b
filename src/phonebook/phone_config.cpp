// Writing and reading PHONE.CFG.
#include "phonebook/phone_config.h"

#include <array>

#include "phonebook/text_lines.h"
#include "text/field_reader.h"

namespace telidx::phonebook {

ModemConfig ModemConfig::none() {
    return {std::string(kNoModem), std::string(kNoModem), std::string(kNoModem)};
}

std::string phoneConfigText(const ModemConfig& modem) {
    const std::array<std::string_view, 3> lines{modem.portSpec, modem.dialPrefix, modem.initString};
    return joinLines(lines);
}

std::optional<ModemConfig> readPhoneConfig(std::string_view text) {
    text::FieldReader reader(text);
    std::array<std::string, 3> values;
    // Each item is read in turn, and the first one missing ends the read with nullopt, so no
    // half-filled configuration gets out. Anything after the third item is left unread.
    for (std::string& value : values) {
        std::optional<std::string> item = reader.readField();
        if (!item) return std::nullopt;
        value = std::move(*item);
    }
    return ModemConfig{std::move(values[0]), std::move(values[1]), std::move(values[2])};
}

// Must run once, after readPhoneConfig: a second call appends the suffix again, and a saved suffix
// would be split at its commas when read back.
void completePortSpec(ModemConfig& modem) {
    if (modem.hasModem()) modem.portSpec += ",N,8,1";
}

}  // namespace telidx::phonebook
