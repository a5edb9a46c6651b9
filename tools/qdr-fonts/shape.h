// Whether a fitted letter keeps its face's shape at every size the reader and the scenes
// draw: the same pieces and holes, and every stroke showing as much of itself as in the face's.
#pragma once

#include <array>
#include <map>
#include <string>

#include "glyphs.h"

namespace qdrfonts {

constexpr int SmallestSize = 1, LargestSize = 10;

// A letter's drawing at one size as a reader sees its shape.
struct Figure {
  int pieces = 0;  // groups of touching pixels (diagonal neighbours touch)
  int holes = 0;   // groups of unlit pixels the letter closes in
  // Per stroke (run of points between pen lifts): how many pixels it lights that no other
  // stroke of the letter lights. A crossbar pushed into its stem keeps a pixel or two.
  std::vector<int> shows;
};

// Character c of `font` drawn from `glyph` at `size`, under the conditions of Draw.
Figure FigureOf(int font, int size, int c, const graphics::DesignGlyph& glyph);

// Whether `shape` has the figure of `face` at that size: a fit may move, stretch and bend
// a letter's strokes, but not join or part its pieces, open or close a hole, or hide any
// of a stroke in another.
bool SameFigure(const Figure& face, const Figure& shape);
// How `shape` differs from `face` in words ("2 pieces for 1"), or "" when it does not.
std::string Difference(const Figure& face, const Figure& shape);

// The faces' figures at every size, kept once worked out.
class ShapeGuard {
 public:
  explicit ShapeGuard(int font) : font_(font) {}
  // Whether character c drawn from `shape` keeps the face's figure at every size.
  bool Keeps(int c, const graphics::DesignGlyph& shape);
  // The first size at which it does not, or 0.
  int FirstBroken(int c, const graphics::DesignGlyph& shape);
  // The face's figure of character c at `size`.
  const Figure& FaceFigure(int c, int size);

 private:
  int font_;
  std::map<int, std::array<Figure, LargestSize + 1>> faces_;
};

}  // namespace qdrfonts
