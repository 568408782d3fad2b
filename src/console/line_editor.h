// The editor behind line input: up to 255 bytes, a cursor, insert or
// overwrite, and the usual keys (Left, Right, Home, End, Backspace, Del, Ins,
// Esc clears). Drawing is the caller's business.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/keys.h"
#include "text/secret_text.h"

namespace telidx::console {

class LineEditor {
  public:
    static constexpr std::size_t kMaxLength = text::SecretText::kCapacity;

    enum class Outcome { Editing, Done, Refused };
    // Enter gives Done; keys with no meaning here change nothing. A character
    // that the line has no room for is Refused, and so is a character typed
    // as several keys (Key::following) that does not fit whole: none of its
    // keys goes in. A character that replaces the one typed before it
    // (Key::replacesLast) takes its place when that is the last thing typed
    // and the cursor is still behind it; else it is Refused.
    Outcome handleKey(const Key& key);

    std::string_view text() const { return text_.view(); }
    std::size_t cursor() const { return cursor_; }
    // The line typed, handed over whole; the editor is left empty.
    text::SecretText take();

  private:
    // The character typed last: where its bytes are and what they wrote
    // over (overwrite mode), so that it can be taken back.
    struct TypedCharacter {
        bool valid = false;
        std::size_t start = 0;
        std::size_t length = 0;
        text::SecretText overwritten;  // the bytes its first ones replaced
    };

    Outcome insertCharacter(const Key& key);
    // Whether a character of count keys fits at the cursor.
    bool fits(std::size_t count) const;
    // Whether it fits in place of the character typed last.
    bool fitsInPlaceOfTyped(std::size_t count) const;
    void takeBackTyped();
    void forgetTyped() noexcept;

    // Any line may be a password: its text is wiped however the input ends
    // (a signal included), and no edit leaves a copy behind.
    text::SecretText text_;
    std::size_t cursor_ = 0;
    bool insert_ = true;
    // Keys still to come of a refused character typed as several.
    std::size_t refusedFollowing_ = 0;
    // Keys still to come of the character being typed.
    std::size_t typedFollowing_ = 0;
    TypedCharacter typed_;
};

}  // namespace telidx::console
