// The graphics library's own 8x8 bitmap font (font 0), 8 bytes a character, the top row
// first, bit 7 the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace graphics {

extern const std::array<uint8_t, 256 * 8> BitmapFont;

}  // namespace graphics
