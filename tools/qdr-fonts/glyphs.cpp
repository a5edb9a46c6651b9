// A stroked font's letters in pixels of the design size, and drawn by the library.
#include "glyphs.h"

#include <algorithm>
#include <string>

#include "machine/graphics/graph.h"
#include "machine/video.h"

namespace qdrfonts {

using graphics::DesignGlyph;
using graphics::PenUp;
using graphics::StrokedFirstChar;

// Turns letters between two layouts, a list of points per letter and the library's flat tables of
// bytes, and has the library draw single letters so their pixels can be read back. Drawing wraps
// one letter in a temporary font, writes it at a fixed pen position, scans the video planes around
// it and blanks that box again. It therefore needs graphics mode and a box that is blank
// beforehand, since any lit pixel found there is taken as part of the letter.
OwnedFont::OwnedFont(const Shapes& shapes) {
  for (const DesignGlyph& g : shapes) {
    // Counted in points, not bytes: after a first letter of 5 points the array holds 10 bytes and
    // the next letter starts at 5.
    const auto first = static_cast<uint16_t>(points.size() / 2);
    for (const auto& [x, y] : g.points) {
      points.push_back(static_cast<int8_t>(std::clamp(x, -128, 127)));
      points.push_back(static_cast<int8_t>(std::clamp(y, -127, 127)));
    }
    glyphs.push_back({0, static_cast<int8_t>(std::clamp(g.advance, 0, 127)), first,
                      static_cast<uint16_t>(points.size() / 2 - first)});
  }
  // Set only after the loop, because growing the vectors can move their storage and `font` keeps
  // raw pointers into both.
  font = {"traced", 0, 0, 0, glyphs.data(), points.data()};
}

Shapes FaceShapes(int font) {
  Shapes shapes;
  for (int k = 0; k < Glyphs; ++k)
    shapes[k] = graphics::FaceGlyph(font, static_cast<uint8_t>(StrokedFirstChar + k));
  return shapes;
}

Shapes LinkedShapes(int font) {
  // The table starts at TriplexFont, so lower font numbers must not be passed. A null entry means
  // the font has no traced letters and its face is used.
  const graphics::StrokedFont* traced = graphics::TracedFonts[font - graphics::TriplexFont];
  if (traced == nullptr) return FaceShapes(font);
  Shapes shapes;
  for (int k = 0; k < Glyphs; ++k) {
    const graphics::StrokedGlyph& g = traced->glyphs[k];
    shapes[k].advance = g.right - g.left;
    for (int i = 0; i < g.count; ++i)
      shapes[k].points.push_back(
          {traced->points[2 * (g.first + i)], traced->points[2 * (g.first + i) + 1]});
  }
  return shapes;
}

namespace {

constexpr int OriginX = 320, OriginY = 200;

bool Lit(int x, int y) {
  // A row is 80 bytes for 640 pixels, leftmost pixel in the highest bit: x = 10 is byte 1, shift
  // 5.
  const int offset = y * 80 + (x >> 3), shift = 7 - (x & 7);
  for (int p = 0; p < 4; ++p)
    if ((machine::video::Plane(p)[offset] >> shift) & 1) return true;
  return false;
}

}  // namespace

Raster Draw(int font, int size, int c, const DesignGlyph& glyph) {
  Raster raster;
  if (glyph.points.empty()) return raster;
  Shapes one;
  // Only this letter's slot is filled, so `c` must lie within the stroked range and the text drawn
  // must be just that character.
  one[c - StrokedFirstChar] = glyph;
  const OwnedFont owned(one);
  graphics::UseTracedFont(font, &owned.font);
  graphics::SetTextStyle(static_cast<uint16_t>(font), graphics::HorizDir,
                         static_cast<uint16_t>(size));
  graphics::SetTextJustify(graphics::LeftText, graphics::BottomText);
  graphics::SetColor(15);
  graphics::OutTextXY(OriginX, OriginY, std::string(1, static_cast<char>(c)));
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const auto& [x, y] : glyph.points) {
    // A pen lift carries no position, so counting its x would stretch the box.
    if (x == PenUp) continue;
    left = std::min(left, graphics::ScaleToSize(x, size));
    right = std::max(right, graphics::ScaleToSize(x, size));
    top = std::min(top, graphics::ScaleToSize(y, size));
    bottom = std::max(bottom, graphics::ScaleToSize(y, size));
  }
  // One pixel of margin on each side, cut to the 640x350 screen. The same box is scanned and then
  // erased, so the next call starts on blank pixels.
  const int x0 = std::max(0, OriginX + left - 1), x1 = std::min(639, OriginX + right + 1);
  const int y0 = std::max(0, OriginY + top - 1), y1 = std::min(349, OriginY + bottom + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Lit(x, y)) raster.push_back({x - OriginX, y - OriginY});
  graphics::SetFillStyle(graphics::SolidFill, 0);
  graphics::Bar(x0, y0, x1, y1);
  return raster;
}

const char* FontName(int font) {
  constexpr const char* Names[] = {"Triplex", "Small",         "SansSerif", "Gothic",   "Script",
                                   "Simplex", "TriplexScript", "Complex",   "European", "Bold"};
  return Names[font - graphics::TriplexFont];
}

}  // namespace qdrfonts
