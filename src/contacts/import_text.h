// The text of an import, read a piece at a time so that memory stays
// bounded whatever the file's size. A byte order mark (UTF-8, UTF-16 LE or
// BE) decides its encoding, and UTF-16 is read as UTF-8 from the start.
// Other text comes as its bytes until the reader decides (a vCard decides
// value by value, by their CHARSET): then valid UTF-8 is UTF-8; else the
// character set the user named; else the guess of the character set
// detector, or Windows-1252 (what Outlook and Excel on Windows write) when
// it cannot tell. A byte that is no UTF-8 further on in a UTF-8 text is
// read as Windows-1252, so that no letter of the file becomes a "?".
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "charset/charset.h"

namespace telidx::contacts {

// What Outlook and Excel on Windows write: the set of text that is no UTF-8
// when nothing better is known, as iconv names it.
inline constexpr std::string_view kWindows1252 = "WINDOWS-1252";

// The bytes of an import as they come.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to buffer.size() bytes; 0 at the end. Throws on a read error.
    virtual std::size_t read(std::span<char> buffer) = 0;
};

// The bytes of a text held in memory.
class StringSource : public ByteSource {
  public:
    explicit StringSource(std::string_view text) : text_(text) {}
    std::size_t read(std::span<char> buffer) override;

  private:
    std::string_view text_;
};

// How the bytes were read, for the report.
struct Decoding {
    enum class Reason {
        ByteOrderMark,  // its byte order mark said so
        ValidUtf8,      // the text is UTF-8
        Given,          // the user named the set (--charset)
        Guessed,        // the detector's guess
        Assumed,        // the detector could not tell: Windows-1252
        Undecided,      // still its bytes
    };
    std::string charset;  // as iconv names it: "UTF-8", "UTF-16LE", "WINDOWS-1252"
    Reason reason = Reason::Undecided;
};

class ImportText {
  public:
    // Reads the first piece.
    explicit ImportText(ByteSource& source);

    // From here on the text is UTF-8 (see above). givenCharset: the set the
    // user named, empty for none. Throws FormatError when the C library does
    // not know it.
    void decideCharset(std::string_view givenCharset);

    // The next byte of the UTF-8 text, or -1 at its end.
    int get() {
        if (position_ == decoded_.size() && !refill()) return -1;
        return static_cast<unsigned char>(decoded_[position_++]);
    }
    int peek() {
        if (position_ == decoded_.size() && !refill()) return -1;
        return static_cast<unsigned char>(decoded_[position_]);
    }
    // What is read and not yet taken: at the start, the whole first piece
    // (up to 256 KiB of the file), for a look at how it begins.
    std::string_view ahead() const { return std::string_view(decoded_).substr(position_); }

    const Decoding& decoding() const { return decoding_; }
    // True once a byte that is no UTF-8 was read as Windows-1252 in a text
    // taken for UTF-8.
    bool readSomeAsWindows1252() const { return fellBack_; }

  private:
    bool refill();
    void decode(std::string_view bytes, bool last);
    void decodeUtf8(std::string_view bytes, bool last);

    ByteSource& source_;
    Decoding decoding_;
    std::optional<charset::StreamDecoder> decoder_;   // all but UTF-8
    std::optional<charset::StreamDecoder> fallback_;  // Windows-1252 in UTF-8
    std::string unfinished_;  // the start of a UTF-8 character a piece cut off
    std::string decoded_;
    std::size_t position_ = 0;
    bool ended_ = false;
    bool fellBack_ = false;
};

}  // namespace telidx::contacts
