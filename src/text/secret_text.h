// Text that holds a secret (a typed password, a plain password line) from
// the key that typed it to the call that hashes or checks it.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace telidx::text {

// One buffer of its own on the heap, made at the full capacity so that it
// never grows (a grown string leaves its old buffer behind unwiped) and
// wiped when the text goes. It cannot be copied; a move hands the buffer
// over and leaves the source empty, so there is only ever one copy of the
// secret. Short texts live in the buffer too, never inside the object
// where a string keeps them and where a move would copy them.
class SecretText {
  public:
    // As long as a line input's text, and so any password line.
    static constexpr std::size_t kCapacity = 255;

    SecretText() = default;
    // A copy of the text; throws std::length_error beyond kCapacity.
    explicit SecretText(std::string_view text);
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { clear(); }

    std::string_view view() const {
        return bytes_ ? std::string_view(bytes_->data(), size_) : std::string_view();
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Editing in place, at positions 0 to size() (insert) or below size()
    // (replace, erase); insert throws std::length_error when full.
    void insert(std::size_t at, char c);
    void replace(std::size_t at, char c);
    void erase(std::size_t at);
    // Wipes every byte and empties the text.
    void clear() noexcept;

  private:
    using Buffer = std::array<char, kCapacity>;

    Buffer& buffer();

    // Released by unique_ptr only after clear() has wiped it.
    std::unique_ptr<Buffer> bytes_;
    std::size_t size_ = 0;
};

}  // namespace telidx::text
