// An import's bytes as UTF-8 text, piece by piece.
#include "contacts/import_text.h"

#include <algorithm>
#include <array>

#include "charset/charset_guess.h"
#include "contacts/contact.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace telidx::contacts {
namespace {

// The first piece decides the encoding: large enough for the detector to
// tell, small enough to keep memory low.
constexpr std::size_t kFirstPiece = 256 * 1024;
constexpr std::size_t kPiece = 64 * 1024;

constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Reads until the buffer is full or the source ends.
std::string readPiece(ByteSource& source, std::size_t size) {
    std::string piece(size, '\0');
    std::size_t used = 0;
    // A source may hand over less than asked before its end. Going on until it gives 0 makes a
    // short piece mean the end, which the constructor and refill use to set ended_.
    while (used < size) {
        const std::size_t got = source.read(std::span(piece).subspan(used));
        if (got == 0) break;
        used += got;
    }
    piece.resize(used);
    return piece;
}

// Valid UTF-8, but for a character that the end of a piece cuts off.
bool isUtf8(std::string_view bytes, bool last) {
    while (!bytes.empty()) {
        const text::Utf8Character c = text::decodeUtf8(bytes);
        // A cut character is acceptable while more pieces follow; at the end of the text nothing
        // can complete it.
        if (c.status == text::Utf8Character::Status::Incomplete) return !last;
        if (c.status == text::Utf8Character::Status::Invalid) return false;
        bytes.remove_prefix(c.length);
    }
    return true;
}

// UTF-16 without a mark: ASCII text has a zero byte beside every letter.
std::optional<std::string_view> unmarkedUtf16(std::string_view start) {
    // Looks at the first two code units alone: 'B', 0, 'E', 0 is little-endian and 0, 'B', 0, 'E'
    // big-endian. Fewer than four bytes give no answer.
    if (start.size() < 4) return std::nullopt;
    if (start[0] != '\0' && start[1] == '\0' && start[2] != '\0' && start[3] == '\0') {
        return "UTF-16LE";
    }
    if (start[0] == '\0' && start[1] != '\0' && start[2] == '\0' && start[3] != '\0') {
        return "UTF-16BE";
    }
    return std::nullopt;
}

charset::StreamDecoder openDecoder(std::string_view name) {
    std::optional<charset::StreamDecoder> decoder = charset::StreamDecoder::open(name);
    if (!decoder) {
        throw FormatError("the character set " + std::string(name) +
                          " is not known to this system (iconv --list names those it knows)");
    }
    return std::move(*decoder);
}

}  // namespace

std::size_t StringSource::read(std::span<char> buffer) {
    const std::size_t count = std::min(buffer.size(), text_.size());
    std::copy_n(text_.begin(), count, buffer.begin());
    // The view shrinks from the front, so once it is used up the count is 0, the sign for the end.
    text_.remove_prefix(count);
    return count;
}

ImportText::ImportText(ByteSource& source) : source_(source) {
    std::string piece = readPiece(source_, kFirstPiece);
    // A file of exactly 256 KiB leaves this false; the next refill then reads an empty piece and
    // sets it.
    ended_ = piece.size() < kFirstPiece;
    std::string_view bytes = piece;
    using Reason = Decoding::Reason;
    if (bytes.starts_with(text::kUtf8ByteOrderMark)) {
        bytes.remove_prefix(text::kUtf8ByteOrderMark.size());
        decoding_ = {"UTF-8", Reason::ByteOrderMark};
        // decode() chooses its way by which decoder is set: fallback_ alone means UTF-8, neither
        // means the bytes are kept as they are.
        fallback_ = openDecoder(kWindows1252);
    } else if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
        decoding_ = {bytes.starts_with(kUtf16LeMark) ? "UTF-16LE" : "UTF-16BE",
                     Reason::ByteOrderMark};
        // Both UTF-16 marks are two bytes long, so the size of one serves for either.
        bytes.remove_prefix(kUtf16LeMark.size());
        decoder_ = openDecoder(decoding_.charset);
    }
    decode(bytes, ended_);
}

void ImportText::decideCharset(std::string_view givenCharset) {
    using Reason = Decoding::Reason;
    std::optional<charset::StreamDecoder> given;
    // Opened before the check for a byte order mark, so that an unknown name throws even when the
    // mark has already settled the encoding.
    if (!givenCharset.empty()) given = openDecoder(givenCharset);
    if (decoding_.reason != Reason::Undecided) return;
    // A copy, because decoded_ is cleared below and then filled again from these bytes. Text
    // already taken with get() is not decoded again.
    const std::string bytes = decoded_.substr(position_);
    // Tested before UTF-8, since ASCII letters with zero bytes between them are valid UTF-8 as
    // well.
    if (const auto utf16 = unmarkedUtf16(bytes)) {
        decoding_ = {std::string(*utf16), Reason::Guessed};
    } else if (isUtf8(bytes, ended_)) {
        decoding_ = {"UTF-8", Reason::ValidUtf8};
    } else if (given) {
        decoding_ = {text::upperAscii(givenCharset), Reason::Given};
    } else if (std::string guess = charset::guessCharset(bytes); !guess.empty()) {
        decoding_ = {std::move(guess), Reason::Guessed};
    } else {
        decoding_ = {std::string(kWindows1252), Reason::Assumed};
    }
    if (decoding_.charset == "UTF-8") {
        fallback_ = openDecoder(kWindows1252);
    } else {
        decoder_ = given ? std::move(given) : openDecoder(decoding_.charset);
    }
    decoded_.clear();
    position_ = 0;
    decode(bytes, ended_);
}

bool ImportText::refill() {
    decoded_.clear();
    position_ = 0;
    // A piece can yield no text, for instance when it holds just the start of a character, so
    // reading goes on until there is some or the source ends. Clearing decoded_ ends the life of a
    // view from ahead().
    while (decoded_.empty() && !ended_) {
        const std::string piece = readPiece(source_, kPiece);
        ended_ = piece.size() < kPiece;
        decode(piece, ended_);
    }
    return !decoded_.empty();
}

void ImportText::decode(std::string_view bytes, bool last) {
    if (decoder_) {
        decoder_->decode(bytes, last, decoded_);
    } else if (fallback_) {
        decodeUtf8(bytes, last);
    } else {
        decoded_.append(bytes);  // undecided: the bytes as they are
    }
}

void ImportText::decodeUtf8(std::string_view bytes, bool last) {
    // Puts the cut-off start in front of the new bytes: with C3 left from the last piece and A9
    // first in this one, "é" comes out whole.
    std::string input = std::move(unfinished_);
    unfinished_.clear();
    input.append(bytes);
    std::string_view rest = input;
    while (!rest.empty()) {
        const text::Utf8Character c = text::decodeUtf8(rest);
        if (c.status == text::Utf8Character::Status::Complete) {
            decoded_.append(rest.substr(0, c.length));
            rest.remove_prefix(c.length);
        } else if (c.status == text::Utf8Character::Status::Incomplete && !last) {
            unfinished_ = std::string(rest);
            return;
        } else {
            // Just one byte is read as Windows-1252, then UTF-8 is tried again at the next. In
            // "caf\xE9 " the E9 becomes "é" and the blank is read as usual. A character cut off at
            // the end of the text comes here too.
            fallback_->decode(rest.substr(0, 1), true, decoded_);
            fellBack_ = true;
            rest.remove_prefix(1);
        }
    }
}

}  // namespace telidx::contacts
