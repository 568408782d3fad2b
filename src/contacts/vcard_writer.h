// Phone book entries as vCards, in UTF-8: one card per entry with
//
//   FN     first and last name, or the company when both are empty
//   N      last name; first name
//   ORG    company            TITLE  title
//   ADR    ;;address;city;state;zip code;
//   TEL    phone number       NOTE   comment
//
// leaving out the properties whose fields are empty (FN and N are always
// there). Commas, semicolons and backslashes are escaped; lines end in
// CR LF and are folded at 75 bytes, never inside a character. Reading the
// cards back (vcard_reader.h) gives the same entries.
#pragma once

#include <span>
#include <string>

#include "phonebook/phone_book.h"

namespace telidx::contacts {

enum class VCardVersion { V3_0, V4_0 };

std::string writeVCards(std::span<const phonebook::PhoneEntry> entries, VCardVersion version);

}  // namespace telidx::contacts
