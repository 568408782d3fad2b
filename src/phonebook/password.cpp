// Password lines through libsodium: crypto_pwhash_str (Argon2id, the
// interactive limits) for new lines, crypto_pwhash_str_verify to check them,
// sodium_memcmp for the plain lines of earlier files.
#include "phonebook/password.h"

#include <sodium.h>

#include <array>
#include <string>

#include "text/secret.h"

namespace telidx::phonebook {
namespace {

constexpr std::string_view kDigestPrefix = crypto_pwhash_argon2id_STRPREFIX;

bool sodiumReady() {
    return sodium_init() >= 0;
}

// libsodium wants a pointer even for an empty password.
const char* bytesOf(std::string_view text) {
    return text.empty() ? "" : text.data();
}

}  // namespace

bool isDigestLine(std::string_view passwordLine) {
    return passwordLine.starts_with(kDigestPrefix);
}

std::optional<std::string> makePasswordLine(std::string_view password) {
    if (!sodiumReady()) return std::nullopt;
    std::array<char, crypto_pwhash_STRBYTES> digest{};
    if (crypto_pwhash_str_alg(
            digest.data(), bytesOf(password), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::nullopt;
    }
    return std::string(digest.data());
}

bool passwordMatches(std::string_view passwordLine, std::string_view typed) {
    if (passwordLine == kNoPassword) {
        return true;
    }
    if (isDigestLine(passwordLine)) {
        if (!sodiumReady()) return false;
        // The digest must be NUL-terminated for libsodium.
        std::string digest(passwordLine);
        const text::WipeOnExit wipeDigest(digest);
        // Only lines made with the limits this program uses are checked: a
        // file may ask for any cost, and a crafted line would otherwise keep
        // the load busy for years or take gigabytes of memory.
        if (crypto_pwhash_str_needs_rehash(digest.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
            return false;
        }
        return crypto_pwhash_str_verify(digest.c_str(), bytesOf(typed), typed.size()) == 0;
    }
    return passwordLine.size() == typed.size() &&
           sodium_memcmp(bytesOf(passwordLine), bytesOf(typed), typed.size()) == 0;
}

}  // namespace telidx::phonebook
