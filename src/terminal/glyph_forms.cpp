// The terminal's form of every glyph, made once for the locale's character
// set and the terminal's line drawing set.
#include "terminal/glyph_forms.h"

#include <langinfo.h>
#include <locale.h>
#include <wchar.h>

#include <array>
#include <memory>
#include <optional>
#include <type_traits>

#include "charset/locale_charset.h"
#include "charset/scoped_locale.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace telidx::terminal {
namespace {

// The VT100 line drawing letters (acsc) of the box glyphs 179-218, drawn
// with single lines: the alternate set has no double ones.
constexpr std::string_view kBoxLetters = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
static_assert(kBoxLetters.size() == 218 - 179 + 1);

// Line and block drawing: the alternate set's letters to try in turn, and
// the plain ASCII form where the terminal has none of them.
struct LineDrawing {
    std::string_view letters;
    char ascii;
};

std::optional<LineDrawing> lineDrawingOf(std::uint8_t glyph) {
    if (glyph >= 179 && glyph <= 218) {
        const std::string_view letter = kBoxLetters.substr(glyph - 179, 1);
        return LineDrawing{letter, letter == "x" ? '|' : letter == "q" ? '-' : '+'};
    }
    switch (glyph) {
        case 176:
        case 177:
        case 178:  // the shades: the checker board (the VT100's "h" is a newline sign)
            return LineDrawing{"a", '#'};
        case 219:  // full block
        case 254:  // small square
            return LineDrawing{"0", '#'};
        case 220:
        case 221:
        case 222:
        case 223:  // half blocks
            return LineDrawing{"", '#'};
        default:
            return std::nullopt;
    }
}

// Symbols the alternate set has, for sets that lack them.
char symbolLetter(char32_t c) {
    switch (c) {
        case U'°':
            return 'f';
        case U'±':
            return 'g';
        case U'·':
        case U'∙':
            return '~';
        case U'≤':
            return 'y';
        case U'≥':
            return 'z';
        case U'π':
            return '{';
        case U'£':
            return '}';
        case U'♦':
            return '`';
        case U'↑':
            return '-';
        case U'↓':
            return '.';
        case U'→':
            return '+';
        case U'←':
            return ',';
        default:
            return 0;
    }
}

// Pictures of the first glyphs that no transliteration gives a form.
char pictureInAscii(char32_t c) {
    switch (c) {
        case U'☼':  // the menus' marker
        case U'♦':
            return '*';
        case U'►':
        case U'→':
            return '>';
        case U'◄':
        case U'←':
            return '<';
        case U'▲':
        case U'↑':
            return '^';
        case U'▼':
        case U'↓':
            return 'v';
        case U'↕':
            return '|';
        case U'↔':
            return '-';
        default:
            return 0;
    }
}

// A byte an 8-bit terminal shows as a character.
bool isShownByte(unsigned char byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

// The single shown byte of a form, if it is one.
std::optional<char> singleShownByte(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->size() != 1 || !isShownByte(static_cast<unsigned char>((*bytes)[0])))
        return std::nullopt;
    return (*bytes)[0];
}

// acsc: the byte that draws each letter, 0 where the terminal has none.
std::array<char, 128> lineDrawingBytes(std::string_view acsc) {
    std::array<char, 128> bytes{};
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        const auto letter = static_cast<unsigned char>(acsc[i]);
        if (letter < bytes.size() && isShownByte(static_cast<unsigned char>(acsc[i + 1])))
            bytes[letter] = acsc[i + 1];
    }
    return bytes;
}

std::optional<GlyphForm> fromLineDrawingSet(std::string_view letters,
                                            const std::array<char, 128>& drawn) {
    for (const char letter : letters) {
        if (const char byte = drawn[static_cast<unsigned char>(letter)]; byte != 0)
            return GlyphForm{std::string(1, byte), true};
    }
    return std::nullopt;
}

GlyphForm eightBitForm(std::uint8_t glyph, charset::CharsetEncoder& charset,
                       const std::array<char, 128>& drawn) {
    const char32_t c = text::cp437::toUnicode(glyph);
    if (glyph == 0 || (c >= 0x20 && c < 0x7F)) return {std::string(1, glyph == 0 ? ' ' : char(c))};
    if (const auto line = lineDrawingOf(glyph)) {
        if (auto form = fromLineDrawingSet(line->letters, drawn)) return *form;
        return {std::string(1, line->ascii)};
    }
    if (const auto byte = singleShownByte(charset.encode(c))) return {std::string(1, *byte)};
    if (const char letter = symbolLetter(c); letter != 0) {
        if (auto form = fromLineDrawingSet(std::string_view(&letter, 1), drawn)) return *form;
    }
    if (const auto byte = singleShownByte(charset.transliterate(c))) return {std::string(1, *byte)};
    if (const char picture = pictureInAscii(c); picture != 0) return {std::string(1, picture)};
    return {"?"};
}

struct FreeLocale {
    void operator()(locale_t locale) const noexcept { freelocale(locale); }
};
using OwnedLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, FreeLocale>;

GlyphForm utf8Form(std::uint8_t glyph) {
    char32_t c = text::cp437::toUnicode(glyph);
    // A character the locale does not take as one column would shift the
    // rest of the row.
    if (::wcwidth(static_cast<wchar_t>(c)) != 1) c = (glyph == 0 || glyph == ' ') ? U' ' : U'?';
    GlyphForm form;
    text::appendUtf8(form.bytes, c);
    return form;
}

}  // namespace

GlyphForms::GlyphForms(std::string_view charset, std::string_view acsc) {
    if (charset::isUtf8Charset(charset)) {
        // The widths are the UTF-8 locale's; the thread's own is used when it
        // is one, as it is where the terminal's set came from.
        OwnedLocale widths;
        if (!charset::isUtf8Charset(nl_langinfo(CODESET)))
            widths.reset(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
        std::optional<charset::ScopedLocale> selected;
        if (widths) selected.emplace(widths.get());
        for (int glyph = 0; glyph < 256; ++glyph) forms_[glyph] = utf8Form(glyph);
        return;
    }
    charset::CharsetEncoder encoder(charset);
    const std::array<char, 128> drawn = lineDrawingBytes(acsc);
    for (int glyph = 0; glyph < 256; ++glyph) {
        forms_[glyph] = eightBitForm(static_cast<std::uint8_t>(glyph), encoder, drawn);
        usesLineDrawing_ = usesLineDrawing_ || forms_[glyph].lineDrawing;
    }
}

}  // namespace telidx::terminal
