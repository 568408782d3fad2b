// The line editor behind line input.
#include "console/line_editor.h"

#include <algorithm>
#include <utility>

namespace telidx::console {

text::SecretText LineEditor::take() {
    cursor_ = 0;
    return std::move(text_);
}

LineEditor::Outcome LineEditor::handleKey(const Key& key) {
    if (key.isExtended()) {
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

LineEditor::Outcome LineEditor::insertCharacter(const Key& key) {
    if (refusedFollowing_ > 0 && key.following + 1u == refusedFollowing_) {
        refusedFollowing_ = key.following;  // the refusal was told at its first key
        return Outcome::Editing;
    }
    refusedFollowing_ = 0;
    // This key and those still to come of the same character.
    const std::size_t count = key.following + 1u;
    const std::size_t length =
        insert_ ? text_.size() + count : std::max(text_.size(), cursor_ + count);
    if (length > kMaxLength) {
        refusedFollowing_ = key.following;
        return Outcome::Refused;
    }
    const char c = static_cast<char>(key.character);
    if (!insert_ && cursor_ < text_.size()) {
        text_.replace(cursor_++, c);
    } else {
        text_.insert(cursor_++, c);
    }
    return Outcome::Editing;
}

}  // namespace telidx::console
