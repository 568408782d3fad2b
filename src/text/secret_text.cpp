// Secret text: one fixed buffer, wiped before it is given back.
#include "text/secret_text.h"

#include <string.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace telidx::text {

// Keeps the secret in one heap buffer that buffer() makes on first use, and edits it there.
// Clearing wipes the buffer but keeps it for the next insert; a move takes it away, and the source
// makes a new one if it is used again.
SecretText::SecretText(std::string_view text) {
    if (text.size() > kCapacity) throw std::length_error("a secret longer than a line");
    text.copy(buffer().data(), text.size());
    size_ = text.size();
}

SecretText::SecretText(SecretText&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
    if (this != &other) {
        // The assignment below frees the old buffer, so its bytes must be wiped first.
        clear();
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SecretText::Buffer& SecretText::buffer() {
    if (!bytes_) bytes_ = std::make_unique<Buffer>();
    return *bytes_;
}

void SecretText::insert(std::size_t at, char c) {
    if (size_ == kCapacity) throw std::length_error("a secret longer than a line");
    Buffer& bytes = buffer();
    // Moved within the one buffer: no byte of it lands anywhere else.
    std::copy_backward(bytes.begin() + at, bytes.begin() + size_, bytes.begin() + size_ + 1);
    bytes[at] = c;
    ++size_;
}

void SecretText::replace(std::size_t at, char c) {
    buffer()[at] = c;
}

void SecretText::erase(std::size_t at) {
    Buffer& bytes = buffer();
    std::copy(bytes.begin() + at + 1, bytes.begin() + size_, bytes.begin() + at);
    // The tail has moved down by one, so its last character is still there twice; the spare one is
    // overwritten. Erasing position 1 of "abc" leaves "ac" and a zero.
    bytes[--size_] = '\0';
}

void SecretText::clear() noexcept {
    // A plain memset before the memory is freed could be optimised away; explicit_bzero is not.
    if (bytes_) explicit_bzero(bytes_->data(), bytes_->size());
    size_ = 0;
}

}  // namespace telidx::text
