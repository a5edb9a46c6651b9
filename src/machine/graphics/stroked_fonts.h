// The stroked fonts' glyph data: each font's face (made once from the Hershey fonts, see
// stroked_fonts.cpp; font units, x to the right, y downwards, the origin in the middle of
// the glyph), and the fonts traced from the period's screenshots (traced_fonts.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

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

extern const std::array<StrokedFont, 10> StrokedFonts;  // fonts 1..10, their faces

// The traced fonts, null for a font drawn from its face alone. Their points are in pixels
// of the design size (size 4) from the pen position on the baseline, y downwards; each
// glyph's left is 0 and its right the advance; top, baseline and bottom are unused.
extern const std::array<const StrokedFont*, 10> TracedFonts;  // fonts 1..10

// A glyph in pixels of the design size from the pen position on the baseline (a point
// with x == PenUp lifts the pen), and its advance.
struct DesignGlyph {
  std::vector<std::pair<int, int>> points;
  int advance = 0;
};
// The glyph of the font's face (whether or not the font is traced); no points and no
// advance for a character the face has no glyph for.
DesignGlyph FaceGlyph(int font, uint8_t c);
// A distance in pixels of the design size at character size `size` (0..10), truncated as
// the library scales every stroke point and advance.
int ScaleToSize(int v, int size);
// For tools that fit fonts: draws `font` from `data` (laid out as the traced fonts are)
// until called again; null goes back to the linked data.
void UseTracedFont(int font, const StrokedFont* data);

}  // namespace graphics
