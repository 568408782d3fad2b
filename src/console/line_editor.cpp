// The line editor behind line input.
#include "console/line_editor.h"

#include <algorithm>
#include <utility>

namespace telidx::console {

// Turns keys into edits of one bounded line. handleKey moves the cursor, erases or ends the input,
// and passes printable characters to insertCharacter, which checks the room for a whole character
// before its first byte goes in. typed_ records where the last character's bytes lie and what they
// overwrote, so that a replacing key can take them back. Extended keys, control characters and
// take drop that record, because the cursor or the text may no longer match it.
text::SecretText LineEditor::take() {
    cursor_ = 0;
    forgetTyped();
    return std::move(text_);
}

void LineEditor::forgetTyped() noexcept {
    typed_.overwritten.clear();
    typed_.valid = false;
    typedFollowing_ = 0;
}

LineEditor::Outcome LineEditor::handleKey(const Key& key) {
    if (key.isExtended()) {
        forgetTyped();
        switch (key.scanCode) {
            case scan::kLeft:
                if (cursor_ > 0) --cursor_;
                break;
            case scan::kRight:
                if (cursor_ < text_.size()) ++cursor_;
                break;
            case scan::kHome:
                cursor_ = 0;
                break;
            case scan::kEnd:
                cursor_ = text_.size();
                break;
            case scan::kDelete:
                if (cursor_ < text_.size()) text_.erase(cursor_);
                break;
            case scan::kInsert:
                insert_ = !insert_;
                break;
            default:
                break;
        }
        return Outcome::Editing;
    }
    if (key.character < 32 || key.character == 127) forgetTyped();
    switch (key.character) {
        case 13:
            return Outcome::Done;
        case 8:
        case 127:
            if (cursor_ > 0) {
                text_.erase(cursor_ - 1);
                --cursor_;
            }
            return Outcome::Editing;
        case 27:
            text_.clear();
            cursor_ = 0;
            return Outcome::Editing;
        default:
            break;
    }
    if (key.character < 32) return Outcome::Editing;
    return insertCharacter(key);
}

bool LineEditor::fits(std::size_t count) const {
    const std::size_t length =
        insert_ ? text_.size() + count : std::max(text_.size(), cursor_ + count);
    return length <= kMaxLength;
}

bool LineEditor::fitsInPlaceOfTyped(std::size_t count) const {
    // Only the bytes that lengthened the line disappear. In a line of 10 bytes whose last
    // character took 3 and overwrote 1, 10 - (3 - 1) = 8 remain.
    const std::size_t remaining =
        text_.size() - (typed_.length - typed_.overwritten.size());  // once it is taken back
    const std::size_t length =
        insert_ ? remaining + count : std::max(remaining, typed_.start + count);
    return length <= kMaxLength;
}

void LineEditor::takeBackTyped() {
    const std::size_t restored = typed_.overwritten.size();
    // The bytes past the overwritten ones had been added at the end of the line. The index stays
    // fixed because each erase moves the next byte into its place.
    for (std::size_t i = restored; i < typed_.length; ++i) text_.erase(typed_.start + restored);
    for (std::size_t i = 0; i < restored; ++i) {
        text_.replace(typed_.start + i, typed_.overwritten.view()[i]);
    }
    cursor_ = typed_.start;
    forgetTyped();
}

LineEditor::Outcome LineEditor::insertCharacter(const Key& key) {
    // following counts down, so the rest of a refused character can be recognised. With EUR
    // refused at E (following 2), U gives 1 + 1 = 2 and R gives 0 + 1 = 1, and both are swallowed
    // without a second refusal.
    if (refusedFollowing_ > 0 && key.following + 1u == refusedFollowing_) {
        refusedFollowing_ = key.following;  // the refusal was told at its first key
        return Outcome::Editing;
    }
    refusedFollowing_ = 0;
    // This key and those still to come of the same character.
    const std::size_t count = key.following + 1u;
    // A continuing key extends the record instead of starting one, so after EUR typed_ covers all
    // 3 bytes.
    const bool continues = typedFollowing_ > 0 && count == typedFollowing_;
    if (key.replacesLast) {
        const bool inPlace = typed_.valid && cursor_ == typed_.start + typed_.length;
        if (!inPlace || !fitsInPlaceOfTyped(count)) {
            refusedFollowing_ = key.following;
            return Outcome::Refused;
        }
        takeBackTyped();
    } else if (!fits(count)) {
        refusedFollowing_ = key.following;
        return Outcome::Refused;
    }
    if (!continues) {
        forgetTyped();
        typed_.valid = true;
        typed_.start = cursor_;
        typed_.length = 0;
    }
    typedFollowing_ = key.following;
    const char c = static_cast<char>(key.character);
    if (!insert_ && cursor_ < text_.size()) {
        typed_.overwritten.insert(typed_.overwritten.size(), text_.view()[cursor_]);
        text_.replace(cursor_++, c);
    } else {
        text_.insert(cursor_++, c);
    }
    ++typed_.length;
    return Outcome::Editing;
}

}  // namespace telidx::console
