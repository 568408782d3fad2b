// How each code page 437 glyph is written to the terminal, in the locale's
// character set:
//
// - UTF-8: the glyph's Unicode character (a blank for 0; "?" for one the
//   locale would not show in one column).
// - Any other set (Latin-1, the C locale's ASCII, ...): a letter the set
//   has is sent in it; line and block drawing comes from the terminal's
//   alternate character set (terminfo acsc, between smacs and rmacs), else
//   from plain ASCII (+ - | #); any other glyph is the C library's
//   transliteration into one character of the set, else "?". No control
//   byte and no byte 0x80-0x9F (which an 8-bit terminal reads as a control:
//   0x9B is CSI) is ever part of a form.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace telidx::terminal {

struct GlyphForm {
    std::string bytes;
    bool lineDrawing = false;  // bytes of the terminal's alternate character set
    friend bool operator==(const GlyphForm&, const GlyphForm&) = default;
};

class GlyphForms {
  public:
    // charset: the locale's (nl_langinfo(CODESET)). acsc: the terminal's
    // pairs of line drawing letter and the byte that draws it, empty when it
    // has no alternate character set. Throws std::runtime_error when the C
    // library does not know the set.
    GlyphForms(std::string_view charset, std::string_view acsc);
    // No forms yet: a place to assign the terminal's forms to.
    GlyphForms() = default;

    const GlyphForm& operator[](std::uint8_t glyph) const { return forms_[glyph]; }
    bool usesLineDrawing() const { return usesLineDrawing_; }

  private:
    std::array<GlyphForm, 256> forms_;
    bool usesLineDrawing_ = false;
};

}  // namespace telidx::terminal
