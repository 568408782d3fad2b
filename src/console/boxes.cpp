// The box routines: corners first, then the sides row by row, then the top
// and bottom edges, every piece written with printLine.
#include "console/boxes.h"

#include <algorithm>
#include <string>

#include "console/console.h"

namespace telidx::console {
namespace {

// Code page 437 codes. The one side glyph serves left and right, and the one edge glyph serves top
// and bottom.
struct FrameGlyphs {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, side, edge;
};

FrameGlyphs glyphsOf(FrameStyle style) {
    switch (style) {
        case FrameStyle::SingleLine:
            // The values follow the field order of FrameGlyphs, the four corners first, so
            // reordering the fields would change the frames.
            return {218, 191, 192, 217, 179, 196};
        case FrameStyle::DoubleLine:
            return {201, 187, 200, 188, 186, 205};
        case FrameStyle::LightShade:
            return {glyph::kLightShade, glyph::kLightShade, glyph::kLightShade,
                    glyph::kLightShade, glyph::kLightShade, glyph::kLightShade};
        case FrameStyle::MediumShade:
            return {glyph::kMediumShade, glyph::kMediumShade, glyph::kMediumShade,
                    glyph::kMediumShade, glyph::kMediumShade, glyph::kMediumShade};
    }
    // Reached only by a value outside the enumerators; all six codes are then 0.
    return {};
}

void drawAt(Console& console, int row, int column, const std::string& text) {
    console.locate(row, column);
    console.printLine(text);
}

}  // namespace

void drawFrame(Console& console, FrameStyle frameStyle, int top, int bottom, int left, int right) {
    const FrameGlyphs style = glyphsOf(frameStyle);
    const auto glyph = [](std::uint8_t g) { return std::string(1, static_cast<char>(g)); };
    drawAt(console, top, left, glyph(style.topLeft));
    drawAt(console, top, right, glyph(style.topRight));
    drawAt(console, bottom, left, glyph(style.bottomLeft));
    drawAt(console, bottom, right, glyph(style.bottomRight));
    // The corner rows are left out: top 1 and bottom 5 give rows 2 to 4, and adjacent rows give
    // none.
    for (int row = top + 1; row <= bottom - 1; ++row) {
        drawAt(console, row, left, glyph(style.side));
        drawAt(console, row, right, glyph(style.side));
    }
    drawRule(console, top, left, right, style.edge);
    drawRule(console, bottom, left, right, style.edge);
}

// With left 1 and right 80 this writes 78 glyphs, columns 2 to 79, so corners already drawn stay.
// The max keeps a negative width from becoming a huge size_t; the text is then empty, but the
// cursor still moves.
void drawRule(Console& console, int row, int left, int right, std::uint8_t code) {
    drawAt(console, row, left + 1,
           std::string(static_cast<std::size_t>(std::max(right - left - 1, 0)),
                       static_cast<char>(code)));
}

}  // namespace telidx::console
