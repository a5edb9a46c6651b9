// The stroked fonts' glyph data (made once from the Hershey fonts, see the .cpp file).
// Font units: x to the right, y downwards, the origin in the middle of the glyph.
#pragma once

#include <array>
#include <cstdint>

namespace graphics {

// 127 has no glyph; 128..175 are code page 437's accented letters.
constexpr int StrokedFirstChar = 32, StrokedLastChar = 175;
constexpr int8_t PenUp = -128;  // in the x of a point: lift the pen before the next one

struct StrokedGlyph {
  int8_t left, right;     // the glyph's edges; the advance is right - left
  uint16_t first, count;  // its points in the font's point list
};

struct StrokedFont {
  const char* face;
  int8_t top, baseline, bottom;  // cap line, baseline, lowest descender
  const StrokedGlyph* glyphs;    // StrokedFirstChar .. StrokedLastChar
  const int8_t* points;          // x, y pairs
};

extern const std::array<StrokedFont, 10> StrokedFonts;  // fonts 1..10

}  // namespace graphics
