// Strings that held a secret among other text (a file's text with its
// password line, the bytes typed at a terminal) are wiped before their
// memory is given back, so that no copy of the secret lingers. A secret on
// its own is a SecretText (secret_text.h).
#pragma once

#include <string>

namespace telidx::text {

// Overwrites every byte of the text's buffer, its spare capacity included
// (editing may have left copies there), then empties it.
void wipe(std::string& secret) noexcept;
// Overwrites the buffer's bytes past the text: what erasing from it left
// there. The text stays.
void wipeSpare(std::string& text) noexcept;

// Wipes a secret when the scope that holds it ends, however it ends.
class WipeOnExit {
  public:
    explicit WipeOnExit(std::string& secret) : secret_(secret) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { wipe(secret_); }

  private:
    std::string& secret_;
};

}  // namespace telidx::text
