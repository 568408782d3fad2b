// The five box routines every screen is framed with. They draw in the colours
// in effect, write each piece with printLine and leave the inside untouched.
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

// Single line ┌┐└┘│─.
void FRAME1(Console& console, int top, int bottom, int left, int right);
// Double line ╔╗╚╝║═.
void FRAME2(Console& console, int top, int bottom, int left, int right);
// Light shade ░ on every side.
void FRAME3(Console& console, int top, int bottom, int left, int right);
// Medium shade ▒ on every side.
void FRAME4(Console& console, int top, int bottom, int left, int right);
// Character code on row over the columns strictly between left and right.
void HORIZON(Console& console, int row, int left, int right, std::uint8_t code);

}  // namespace telidx::console
