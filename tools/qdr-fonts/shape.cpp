// A letter's figure (pieces, holes, strokes that show) at each size, against its face's.
#include "shape.h"

#include <algorithm>
#include <set>

namespace qdrfonts {

using graphics::DesignGlyph;
using graphics::PenUp;

namespace {

// The glyph's strokes, each a glyph of its own.
std::vector<DesignGlyph> Strokes(const DesignGlyph& glyph) {
  // A stroke is opened by its first real point, not by the pen lift, so leading, trailing or
  // repeated lifts yield no empty strokes: A, B, lift, lift, C gives {A, B} and {C}.
  std::vector<DesignGlyph> strokes;
  bool open = false;
  for (const auto& point : glyph.points) {
    if (point.first == PenUp) {
      open = false;
      continue;
    }
    if (!open) strokes.push_back({{}, glyph.advance});
    strokes.back().points.push_back(point);
    open = true;
  }
  return strokes;
}

// Groups of lit pixels (8-connected) and of the unlit pixels in the box around them that
// do not reach its edge (4-connected, as a fill would spread).
std::pair<int, int> PiecesAndHoles(const std::set<std::pair<int, int>>& lit) {
  // Without pixels there is no box to measure, and the limits below would keep their starting
  // values.
  if (lit.empty()) return {0, 0};
  int left = 1 << 20, right = -(1 << 20), top = 1 << 20, bottom = -(1 << 20);
  for (const auto& [x, y] : lit) {
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  // One unlit pixel of room all round, so that the outside is one group.
  const int width = right - left + 3, height = bottom - top + 3;
  // Pixels in columns 4 to 6 give a width of 5: they land in columns 1 to 3, and columns 0 and 4
  // stay unlit.
  std::vector<int8_t> grid(static_cast<size_t>(width) * height, 0);
  for (const auto& [x, y] : lit) grid[(y - top + 1) * width + x - left + 1] = 1;
  std::vector<int> seen(grid.size(), 0), stack;
  int pieces = 0, groups = 0;
  for (int start = 0; start < static_cast<int>(grid.size()); ++start) {
    if (seen[start]) continue;
    const bool on = grid[start] == 1;
    (on ? pieces : groups)++;
    // Cells are marked when pushed, not when popped, so none enters the stack twice.
    seen[start] = 1;
    stack.assign(1, start);
    while (!stack.empty()) {
      const int k = stack.back();
      stack.pop_back();
      const int x = k % width, y = k / width;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          // Lit cells spread to all eight neighbours, unlit ones only to four. Four pixels in a
          // diamond around an unlit centre thus make one piece with one hole; if unlit cells also
          // spread diagonally, the centre would leak to the outside.
          if ((dx == 0 && dy == 0) || (!on && dx != 0 && dy != 0)) continue;
          const int u = x + dx, v = y + dy;
          if (u < 0 || v < 0 || u >= width || v >= height) continue;
          const int next = v * width + u;
          if (seen[next] || (grid[next] == 1) != on) continue;
          seen[next] = 1;
          stack.push_back(next);
        }
    }
  }
  return {pieces, groups - 1};  // less the outside
}

}  // namespace

// Draws each stroke on its own rather than the whole letter, because only then can it tell which
// strokes share a pixel. The letter's lit pixels are the union of those drawings.
Figure FigureOf(int font, int size, int c, const DesignGlyph& glyph) {
  std::vector<Raster> strokes;
  for (const DesignGlyph& stroke : Strokes(glyph)) strokes.push_back(Draw(font, size, c, stroke));
  std::map<std::pair<int, int>, int> drawnBy;  // pixel: how many strokes light it
  for (const Raster& raster : strokes)
    for (const auto& pixel : std::set(raster.begin(), raster.end())) drawnBy[pixel]++;
  std::set<std::pair<int, int>> lit;
  for (const auto& [pixel, count] : drawnBy) lit.insert(pixel);
  Figure figure;
  std::tie(figure.pieces, figure.holes) = PiecesAndHoles(lit);
  // A stem of 10 pixels and a bar of 5 that share one pixel show 9 and 4.
  for (const Raster& raster : strokes)
    figure.shows.push_back(static_cast<int>(std::count_if(
        raster.begin(), raster.end(), [&](const auto& pixel) { return drawnBy[pixel] == 1; })));
  return figure;
}

// Not symmetric, so the face must come first: a stroke that shows fewer pixels of its own than in
// the face is a difference, one that shows more is not. With 12 in the face, 9 is reported and 14
// is not.
std::string Difference(const Figure& face, const Figure& shape) {
  std::string words;
  const auto add = [&](const std::string& part) { words += (words.empty() ? "" : ", ") + part; };
  if (face.pieces != shape.pieces)
    add(std::to_string(shape.pieces) + " pieces for " + std::to_string(face.pieces));
  if (face.holes != shape.holes)
    add(std::to_string(shape.holes) + " holes for " + std::to_string(face.holes));
  if (face.shows.size() != shape.shows.size()) add("other strokes");
  // Stops at the shorter list, so differing stroke counts cannot read past an end.
  for (size_t k = 0; k < face.shows.size() && k < shape.shows.size(); ++k)
    if (shape.shows[k] < face.shows[k])
      add("stroke " + std::to_string(k + 1) + " shows " + std::to_string(shape.shows[k]) +
          " pixels of its own for " + std::to_string(face.shows[k]));
  return words;
}

bool SameFigure(const Figure& face, const Figure& shape) {
  return Difference(face, shape).empty();
}

// The first request for a letter draws its face at all sizes, so it needs graphics mode; later
// ones only look it up. `size` must be from 1 to LargestSize, as slot 0 is never filled. The
// reference stays valid while the guard lives, since adding to a std::map does not move its
// entries.
const Figure& ShapeGuard::FaceFigure(int c, int size) {
  auto at = faces_.find(c);
  if (at == faces_.end()) {
    at = faces_.emplace(c, std::array<Figure, LargestSize + 1>{}).first;
    const DesignGlyph face = graphics::FaceGlyph(font_, static_cast<uint8_t>(c));
    for (int s = SmallestSize; s <= LargestSize; ++s) at->second[s] = FigureOf(font_, s, c, face);
  }
  return at->second[size];
}

// Goes up from the smallest size and stops at the first mismatch. Sizes start at 1, which leaves 0
// free to mean that none broke.
int ShapeGuard::FirstBroken(int c, const DesignGlyph& shape) {
  for (int size = SmallestSize; size <= LargestSize; ++size)
    if (!SameFigure(FaceFigure(c, size), FigureOf(font_, size, c, shape))) return size;
  return 0;
}

bool ShapeGuard::Keeps(int c, const DesignGlyph& shape) {
  return FirstBroken(c, shape) == 0;
}

}  // namespace qdrfonts
