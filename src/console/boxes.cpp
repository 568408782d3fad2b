// The box routines: corners first, then the sides row by row, then the top
// and bottom edges, every piece written with printLine.
#include "console/boxes.h"

#include <algorithm>
#include <string>

#include "console/console.h"

namespace telidx::console {
namespace {

struct FrameStyle {
    std::uint8_t topLeft, topRight, bottomLeft, bottomRight, side, edge;
};

void drawAt(Console& console, int row, int column, const std::string& text) {
    console.locate(row, column);
    console.printLine(text);
}

void frame(Console& console, const FrameStyle& style, int top, int bottom, int left, int right) {
    const auto glyph = [](std::uint8_t g) { return std::string(1, static_cast<char>(g)); };
    drawAt(console, top, left, glyph(style.topLeft));
    drawAt(console, top, right, glyph(style.topRight));
    drawAt(console, bottom, left, glyph(style.bottomLeft));
    drawAt(console, bottom, right, glyph(style.bottomRight));
    for (int row = top + 1; row <= bottom - 1; ++row) {
        drawAt(console, row, left, glyph(style.side));
        drawAt(console, row, right, glyph(style.side));
    }
    const std::string edge(static_cast<std::size_t>(std::max(right - left - 1, 0)),
                           static_cast<char>(style.edge));
    drawAt(console, top, left + 1, edge);
    drawAt(console, bottom, left + 1, edge);
}

}  // namespace

void FRAME1(Console& console, int top, int bottom, int left, int right) {
    frame(console, {218, 191, 192, 217, 179, 196}, top, bottom, left, right);
}

void FRAME2(Console& console, int top, int bottom, int left, int right) {
    frame(console, {201, 187, 200, 188, 186, 205}, top, bottom, left, right);
}

void FRAME3(Console& console, int top, int bottom, int left, int right) {
    frame(console, {176, 176, 176, 176, 176, 176}, top, bottom, left, right);
}

void FRAME4(Console& console, int top, int bottom, int left, int right) {
    frame(console, {177, 177, 177, 177, 177, 177}, top, bottom, left, right);
}

void HORIZON(Console& console, int row, int left, int right, std::uint8_t code) {
    drawAt(console, row, left + 1,
           std::string(static_cast<std::size_t>(std::max(right - left - 1, 0)),
                       static_cast<char>(code)));
}

}  // namespace telidx::console
