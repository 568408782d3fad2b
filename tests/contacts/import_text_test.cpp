// The text of an import: its encoding found from its bytes, and read piece
// by piece without losing a character that a piece cuts.
#include "contacts/import_text.h"

#include <gtest/gtest.h>

#include "contacts/contact.h"

namespace telidx::contacts {
namespace {

using Reason = Decoding::Reason;

// Hands out the text a few bytes at a time, as a pipe may.
class TrickleSource : public ByteSource {
  public:
    TrickleSource(std::string_view text, std::size_t step) : text_(text), step_(step) {}
    std::size_t read(std::span<char> buffer) override {
        const std::size_t count = std::min({buffer.size(), text_.size(), step_});
        std::copy_n(text_.begin(), count, buffer.begin());
        text_.remove_prefix(count);
        return count;
    }

  private:
    std::string_view text_;
    std::size_t step_;
};

struct Read {
    std::string text;
    Decoding decoding;
    bool readSomeAsWindows1252 = false;
};

Read readAll(ByteSource& source, std::string_view given = {}) {
    ImportText text(source);
    text.decideCharset(given);
    Read read;
    for (int c = text.get(); c >= 0; c = text.get()) read.text.push_back(static_cast<char>(c));
    read.decoding = text.decoding();
    read.readSomeAsWindows1252 = text.readSomeAsWindows1252();
    return read;
}

Read readAll(std::string_view bytes, std::string_view given = {}) {
    StringSource source(bytes);
    return readAll(source, given);
}

std::string utf16le(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::string utf16be(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    return out;
}

TEST(ImportText, TheByteOrderMarkThenUtf8ThenTheGivenSetThenTheGuessDecide) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string given;
        std::string text;
        std::string charset;
        Reason reason;
    };
    const std::vector<Case> cases{
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "", "Grüße", "UTF-8", Reason::ByteOrderMark},
        {"UTF-16 LE mark", "\xFF\xFE" + utf16le(u"Grüße €"), "", "Grüße €", "UTF-16LE",
         Reason::ByteOrderMark},
        {"UTF-16 BE mark", "\xFE\xFF" + utf16be(u"Grüße €"), "", "Grüße €", "UTF-16BE",
         Reason::ByteOrderMark},
        {"UTF-16 without a mark", utf16le(u"Name,Ort\r\nSøren"), "", "Name,Ort\r\nSøren",
         "UTF-16LE", Reason::Guessed},
        {"valid UTF-8 whatever is given",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "KOI8-R", "Grüße", "UTF-8", Reason::ValidUtf8},
        {"the given set", "\xF0\xD2\xC9\xD7\xC5\xD4", "KOI8-R", "Привет", "KOI8-R", Reason::Given},
        // Too short for the detector to be sure; a letter all the same.
        {"a short text in an 8-bit set", "Caf\xE9", "", "Café", "", Reason::Guessed},
    };
    for (const Case& c : cases) {
        const Read read = readAll(c.bytes, c.given);
        EXPECT_EQ(read.text, c.text) << c.what;
        if (c.charset.empty()) continue;
        EXPECT_EQ(read.decoding.charset, c.charset) << c.what;
        EXPECT_EQ(read.decoding.reason, c.reason) << c.what;
    }
}

TEST(ImportText, TheDetectorGuessesALongerText) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text +=
            "M\xFCller, Stra\xDF"
            "e, K\xF6ln, Gr\xFC\xDF"
            "e aus M\xFCnchen und Z\xFCrich\r\n";
    }
    const Read read = readAll(text);
    EXPECT_EQ(read.decoding.reason, Reason::Guessed);
    EXPECT_NE(read.text.find("Müller, Straße, Köln"), std::string::npos) << read.decoding.charset;
    EXPECT_EQ(read.text.find('?'), std::string::npos);
    EXPECT_EQ(read.text.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(ImportText, ANameTheSystemDoesNotKnowIsRefused) {
    StringSource source("x");
    ImportText text(source);
    try {
        text.decideCharset("NO-SUCH-SET");
        ADD_FAILURE() << "accepted";
    } catch (const FormatError& error) {
        EXPECT_STREQ(error.what(),
                     "the character set NO-SUCH-SET is not known to this system (iconv --list "
                     "names those it knows)");
    }
}

// A text that starts as UTF-8 for longer than the first piece and then holds
// a byte that is none: that byte is a Windows-1252 letter, not a "?".
TEST(ImportText, AStrayByteLaterInUtf8IsReadAsWindows1252) {
    const std::string start(300 * 1024, 'a');
    const Read read = readAll(start + "\xC3\xA9 Caf\xE9 \xE2\x82\xAC");
    EXPECT_EQ(read.decoding.reason, Reason::ValidUtf8);
    EXPECT_EQ(read.text, start + "é Café €");
    EXPECT_TRUE(read.readSomeAsWindows1252);
}

// Long enough that the pieces (256 KiB, then 64 KiB) cut characters of two,
// three and four bytes, and UTF-16's surrogate pairs.
TEST(ImportText, CharactersCutBetweenPiecesComeWhole) {
    std::string utf8;
    std::u16string wide;
    for (int i = 0; i < 40000; ++i) {
        utf8 += "ø€𝄞";
        wide += u"ø€𝄞";
    }
    for (const std::size_t step : {1u, 3u, 4096u}) {
        TrickleSource plain(utf8, step);
        EXPECT_EQ(readAll(plain).text, utf8) << step;
        const std::string utf16 = "\xFF\xFE" + utf16le(wide);
        TrickleSource marked(utf16, step);
        EXPECT_EQ(readAll(marked).text, utf8) << step;
    }
}

}  // namespace
}  // namespace telidx::contacts
