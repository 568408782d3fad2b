// Password lines of phone book files: "NOPASSWORD", an Argon2id digest with
// its salt ("$argon2id$..."), or a plain password left by earlier files.
#pragma once

#include <string>
#include <string_view>

namespace telidx::files {

inline constexpr std::string_view kNoPassword = "NOPASSWORD";

// The digest-form line for a typed password, with a fresh salt. Throws
// console::DeviceError when there is not enough memory to hash.
std::string makePasswordLine(std::string_view password);

// True when the typed password opens a file with this password line. An
// unprotected file opens with anything; a digest is verified; any other
// line is a plain password compared exactly, in constant time.
bool passwordMatches(std::string_view passwordLine, std::string_view typed);

// True for a line of the digest form that makePasswordLine writes.
bool isDigestLine(std::string_view passwordLine);

// Overwrites the text's bytes, then empties it.
void wipe(std::string& secret) noexcept;

// Wipes a typed secret when the scope that read it ends, however it ends.
class WipeOnExit {
  public:
    explicit WipeOnExit(std::string& secret) : secret_(secret) {}
    WipeOnExit(const WipeOnExit&) = delete;
    WipeOnExit& operator=(const WipeOnExit&) = delete;
    ~WipeOnExit() { wipe(secret_); }

  private:
    std::string& secret_;
};

}  // namespace telidx::files
