// Wiping secrets.
#include "text/secret.h"

#include <string.h>

namespace telidx::text {

void wipe(std::string& secret) noexcept {
    secret.resize(secret.capacity());
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

void wipeSpare(std::string& text) noexcept {
    const std::size_t kept = text.size();
    // Growing to the capacity never reallocates.
    text.resize(text.capacity());
    explicit_bzero(text.data() + kept, text.size() - kept);
    text.resize(kept);
}

}  // namespace telidx::text
