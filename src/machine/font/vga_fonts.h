// The VGA character generator fonts (code page 437), one byte per glyph row, bit 7 left.
#pragma once

#include <array>
#include <cstdint>

namespace machine::font {

extern const std::array<uint8_t, 256 * 16> Vga8x16;  // text mode, 9-dot cells
extern const std::array<uint8_t, 256 * 8> Vga8x8;    // the VGA ROM 8x8 font

}  // namespace machine::font
