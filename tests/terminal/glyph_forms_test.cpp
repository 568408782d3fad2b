// The terminal's form of each glyph for the locale's character set and the
// terminal's line drawing set.
#include "terminal/glyph_forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace telidx::terminal {
namespace {

// The acsc of three terminfo entries: xterm (no block, no arrows), screen
// and tmux (more), ansi (code page 437 bytes, £ as 0x9C).
constexpr std::string_view kXterm = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr std::string_view kScreen =
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr std::string_view kAnsi =
    "+\020,\021-\030.\0310\333`\004a\261f\370g\361h\260j\331k\277l\332m\300n\305o~p\304q\304r\304s_"
    "t\303u\264v\301w\302x\263y\363z\362{\343|\330}\234~\376";

struct FormCase {
    const char* charset;
    std::string_view acsc;
    std::uint8_t glyph;
    GlyphForm form;
};

class GlyphFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(GlyphFormTest, IsTheExpectedForm) {
    const FormCase& c = GetParam();
    const GlyphForm form = GlyphForms(c.charset, c.acsc)[c.glyph];
    EXPECT_EQ(form.bytes, c.form.bytes) << c.charset << " glyph " << int(c.glyph);
    EXPECT_EQ(form.lineDrawing, c.form.lineDrawing) << c.charset << " glyph " << int(c.glyph);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, GlyphFormTest,
    ::testing::Values(
        // UTF-8: the Unicode characters, whatever the terminal's line drawing.
        FormCase{"UTF-8", kXterm, 201, {"\xe2\x95\x94"}},  // ╔
        FormCase{"UTF-8", kXterm, 130, {"\xc3\xa9"}},      // é
        FormCase{"UTF-8", kXterm, 15, {"\xe2\x98\xbc"}},   // ☼
        FormCase{"UTF-8", "", 0, {" "}},
        // Latin-1: its letters; the boxes from the line drawing set, double
        // lines as single ones; what neither has in plain ASCII.
        FormCase{"ISO-8859-1", kXterm, 130, {"\xe9"}},     // é
        FormCase{"ISO-8859-1", kXterm, 156, {"\xa3"}},     // £
        FormCase{"ISO-8859-1", kXterm, 248, {"\xb0"}},     // °
        FormCase{"ISO-8859-1", kXterm, 255, {"\xa0"}},     // no-break space
        FormCase{"ISO-8859-1", kXterm, 201, {"l", true}},  // ╔
        FormCase{"ISO-8859-1", kXterm, 205, {"q", true}},  // ═
        FormCase{"ISO-8859-1", kXterm, 179, {"x", true}},  // │
        FormCase{"ISO-8859-1", kXterm, 197, {"n", true}},  // ┼
        FormCase{"ISO-8859-1", kXterm, 176, {"a", true}},  // ░
        FormCase{"ISO-8859-1", kXterm, 219, {"#"}},        // █: xterm has no block
        FormCase{"ISO-8859-1", kScreen, 219, {"0", true}},
        FormCase{"ISO-8859-1", kXterm, 227, {"{", true}},  // π
        FormCase{"ISO-8859-1", kXterm, 15, {"*"}},         // ☼, the menus' marker
        FormCase{"ISO-8859-1", kXterm, 228, {"?"}},        // Σ
        FormCase{"ISO-8859-1", kAnsi, 201, {"\xda", true}},
        // ASCII (the C locale): letters transliterated, symbols from the
        // line drawing set.
        FormCase{"ANSI_X3.4-1968", kXterm, 130, {"e"}},        // é
        FormCase{"ANSI_X3.4-1968", kXterm, 154, {"U"}},        // Ü
        FormCase{"ANSI_X3.4-1968", kXterm, 248, {"f", true}},  // °
        FormCase{"ANSI_X3.4-1968", kXterm, 156, {"}", true}},  // £
        FormCase{"ANSI_X3.4-1968", kScreen, 24, {"-", true}},  // ↑
        FormCase{"ANSI_X3.4-1968", kXterm, 24, {"^"}},         // ↑: xterm has no arrows
        FormCase{"ANSI_X3.4-1968", kAnsi, 156, {"?"}},         // £ would be 0x9C
        FormCase{"ANSI_X3.4-1968", kXterm, 145, {"?"}},        // æ takes two columns as "ae"
        // No line drawing set: plain ASCII.
        FormCase{"ANSI_X3.4-1968", "", 201, {"+"}}, FormCase{"ANSI_X3.4-1968", "", 186, {"|"}},
        FormCase{"ANSI_X3.4-1968", "", 205, {"-"}}, FormCase{"ANSI_X3.4-1968", "", 177, {"#"}},
        // A set with letters in 0x80-0x9F: ƒ is 0x83 in windows-1252, never sent.
        FormCase{"CP1252", kXterm, 159, {"?"}}, FormCase{"CP1252", kXterm, 130, {"\xe9"}}));

// Whatever the set and the terminal, no form holds a control byte or a byte
// 0x80-0x9F, and each takes one column: one byte.
TEST(GlyphFormsTest, NoFormSendsAControlByteAndEachIsOneByte) {
    for (const char* charset : {"ISO-8859-1", "ISO-8859-2", "ISO-8859-15", "ANSI_X3.4-1968",
                                "KOI8-R", "CP1251", "CP1252", "GB18030", "EUC-JP"}) {
        for (const std::string_view acsc : {kXterm, kScreen, kAnsi, std::string_view()}) {
            const GlyphForms forms(charset, acsc);
            for (int glyph = 0; glyph < 256; ++glyph) {
                const GlyphForm& form = forms[static_cast<std::uint8_t>(glyph)];
                ASSERT_EQ(form.bytes.size(), 1u) << charset << " glyph " << glyph;
                const auto byte = static_cast<unsigned char>(form.bytes[0]);
                EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
                    << charset << " glyph " << glyph << " byte " << int(byte);
            }
        }
    }
}

}  // namespace
}  // namespace telidx::terminal
