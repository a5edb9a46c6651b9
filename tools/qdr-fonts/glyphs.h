// A stroked font's letters as the fit handles them: in pixels of the design size, laid out
// for the library as traced fonts are, and drawn by it as pixel offsets from the pen.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "machine/graphics/stroked_fonts.h"

namespace qdrfonts {

constexpr int Glyphs = graphics::StrokedLastChar - graphics::StrokedFirstChar + 1;
using Shapes = std::array<graphics::DesignGlyph, Glyphs>;

// Pixels drawn, as offsets from the pen position on the baseline.
using Raster = std::vector<std::pair<int, int>>;

// A font laid out as the library reads traced fonts, owning its tables.
struct OwnedFont {
  std::vector<graphics::StrokedGlyph> glyphs;
  std::vector<int8_t> points;
  graphics::StrokedFont font{};

  explicit OwnedFont(const Shapes& shapes);
};

// Every letter of the font's face.
Shapes FaceShapes(int font);
// Every letter as the font is linked (traced, or the face's).
Shapes LinkedShapes(int font);

// Character c of `font` drawn with `glyph` at `size` by the library. Must run inside a
// machine run in graphics mode with the font registered; leaves the screen as it found it.
Raster Draw(int font, int size, int c, const graphics::DesignGlyph& glyph);

const char* FontName(int font);

}  // namespace qdrfonts
