// Wiping secrets.
#include "text/secret.h"

#include <string.h>

namespace telidx::text {

void wipe(std::string& secret) noexcept {
    secret.resize(secret.capacity());
    explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

}  // namespace telidx::text
