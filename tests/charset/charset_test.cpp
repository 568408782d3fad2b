// Named character sets to UTF-8.
#include "charset/charset.h"

#include <gtest/gtest.h>

#include <vector>

namespace telidx::charset {
namespace {

// Checks decodeToUtf8 against whole expected results, first over a table of short inputs, then
// over one long run.
TEST(Charset, DecodesNamedCharacterSets) {
    struct Case {
        std::string_view charset;
        std::string_view bytes;
        // Empty when the name itself is refused; bytes that cannot be decoded give U+FFFD instead.
        std::optional<std::string> utf8;
    };
    // Replacement goes byte by byte: the cut sequence E2 82 yields two U+FFFD, not one.
    const std::vector<Case> cases{
        {"ISO-8859-1", "\xD8rsted", "Ørsted"},
        {"iso-8859-1", "Gr\xFC\xDF", "Grüß"},
        {"windows-1252", "\x84quoted\x93 \x80", "„quoted“ €"},
        {"ISO-8859-2", "\xA3ukasz", "Łukasz"},
        {"SHIFT_JIS", "\x93\xFA\x96\x7B", "日本"},
        {"UTF-8", "Gda\xC5\x84sk", "Gdańsk"},
        {"UTF-8",
         "a\xFF"
         "b",
         "a\uFFFD"
         "b"},
        {"UTF-8", "cut \xE2\x82", "cut \uFFFD\uFFFD"},
        {"windows-1252", "\x81", "\uFFFD"},
        {"NO-SUCH-CHARSET", "x", std::nullopt},
        {"", "x", std::nullopt},
        {"UTF-8//IGNORE", "a\xFF", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeToUtf8(c.bytes, c.charset), c.utf8) << c.charset << ": " << c.bytes;
    }
}

TEST(Charset, DecodesTextLongerThanOneBuffer) {
    const std::string latin1(5000, '\xE9');
    std::string utf8;
    // Each E9 byte becomes two (C3 A9), so 5000 bytes in must give 10000 out.
    for (int i = 0; i < 5000; ++i) utf8 += "é";
    EXPECT_EQ(decodeToUtf8(latin1, "ISO-8859-1"), utf8);
}

}  // namespace
}  // namespace telidx::charset
