// The printable form of untrusted text, and the strict decoding it rests on.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace telidx::text {
namespace {

TEST(Utf8, DecodesOnlyWellFormedCharacters) {
    struct Case {
        std::string_view text;
        char32_t c;
        std::size_t length;
    };
    const std::vector<Case> cases{
        {"A", U'A', 1},
        {"Ø!", U'Ø', 2},
        {"€", U'€', 3},
        {"😀", U'😀', 4},
        {"\xC0\x80", 0, 0},  // overlong NUL
        {"\xE0\x80\xAF", 0, 0},
        {"\xED\xA0\x80", 0, 0},      // surrogate
        {"\xF4\x90\x80\x80", 0, 0},  // above U+10FFFF
        {"\xE2\x82", 0, 0},
        {"\x80", 0, 0},
        {"\xC3(", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const Utf8Character decoded = decodeUtf8(c.text);
        const bool complete = decoded.status == Utf8Character::Status::Complete;
        // Length 0 in the table marks input that must not decode as Complete; it says nothing of
        // the length decodeUtf8 reports then.
        EXPECT_EQ(complete ? decoded.length : 0, c.length) << c.text;
        if (c.length > 0) {
            EXPECT_EQ(decoded.value, c.c) << c.text;
        }
    }
}

TEST(Utf8, EncodesWhatItDecodes) {
    // These include the first three-byte and four-byte characters and the last code point. U+FFFD
    // is here because it is a valid character too and must not be taken for a decoding failure.
    for (const char32_t c : {U'A', U'\u00FF', U'\u0800', U'\uFFFD', U'\U00010000', U'\U0010FFFF'}) {
        std::string encoded;
        appendUtf8(encoded, c);
        const Utf8Character decoded = decodeUtf8(encoded);
        EXPECT_EQ(decoded.value, c);
        EXPECT_EQ(decoded.length, encoded.size());
    }
}

TEST(Utf8, PrintableFormSendsATerminalNoControls) {
    EXPECT_EQ(printable("Kari Ø"), "Kari Ø");
    // The literal is split because a hex escape takes in every hex digit that follows: "\x07b"
    // would be one character, 0x7B.
    EXPECT_EQ(printable("a\x1B]0;x\x07"
                        "b"),
              "a\\x1B]0;x\\x07b");
    // C2 9B is well-formed and decodes to U+009B, so the escape shows the character's value once,
    // not its two bytes.
    EXPECT_EQ(printable("\xC2\x9B"
                        "2J"),
              "\\x9B2J");  // C1 CSI
    // A lone C3 decodes to nothing, so here the byte itself is escaped.
    EXPECT_EQ(printable("bad \xC3 byte\x7F"), "bad \\xC3 byte\\x7F");
}

}  // namespace
}  // namespace telidx::text
