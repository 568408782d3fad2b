// The box routines every screen is framed with. They draw in the colours in
// effect, write each piece with printLine and leave the inside untouched.
#pragma once

#include <cstdint>

namespace telidx::console {

class Console;

namespace glyph {
inline constexpr std::uint8_t kMarker = 15;  // the menu marker
inline constexpr std::uint8_t kLightShade = 176;
inline constexpr std::uint8_t kMediumShade = 177;
inline constexpr std::uint8_t kFullBlock = 219;
inline constexpr std::uint8_t kHorizontal = 196;
inline constexpr std::uint8_t kVertical = 179;
inline constexpr std::uint8_t kTeeRight = 195;  // ├
inline constexpr std::uint8_t kTeeLeft = 180;   // ┤
inline constexpr std::uint8_t kTeeDown = 194;   // ┬
inline constexpr std::uint8_t kTeeUp = 193;     // ┴
inline constexpr std::uint8_t kCross = 197;     // ┼
}  // namespace glyph

enum class FrameStyle {
    SingleLine,   // ┌┐└┘│─
    DoubleLine,   // ╔╗╚╝║═
    LightShade,   // ░ on every side
    MediumShade,  // ▒ on every side
};

// The outline of the rectangle with corners (top, left) and (bottom, right):
// the corners, then the sides row by row, then the top and bottom edges.
void drawFrame(Console& console, FrameStyle style, int top, int bottom, int left, int right);

// Glyph code on row over the columns strictly between left and right.
void drawRule(Console& console, int row, int left, int right, std::uint8_t code);

}  // namespace telidx::console
