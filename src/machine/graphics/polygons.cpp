// Bars and filled polygons: interiors in the current fill pattern and fill colour (opaque,
// never XORed), outlines through the pen.
#include "machine/graphics/polygons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "machine/graphics/internal.h"
#include "machine/graphics/slope.h"

namespace graphics {
namespace {

std::vector<double> Crossings;  // kept between calls: polygon fills allocate nothing

struct Edge {
  int x0, y0, x1, y1;  // (x0, y0) the upper end
};
std::vector<Edge> Edges;

void AddEdge(int xa, int ya, int xb, int yb) {
  if (ya == yb) return;  // horizontal edges cross no row
  if (ya < yb) {
    Edges.push_back({xa, ya, xb, yb});
  } else {
    Edges.push_back({xb, yb, xa, ya});
  }
}

// The edges of the points as the period library took them: a vertex equal to the first
// one of its sub-polygon closes that sub-polygon once it has two distinct vertices, and
// the next vertex starts a new one.
void CollectEdges(uint16_t numPoints, const PointType* points, int dx, int dy) {
  Edges.clear();
  const auto add = [&](const PointType& a, const PointType& b) {
    AddEdge(a.x + dx, a.y + dy, b.x + dx, b.y + dy);
  };
  int i = 0;
  while (i < numPoints) {
    const PointType start = points[i++];
    PointType previous = start;
    bool distinct = false, closed = false;
    while (i < numPoints && !closed) {
      const PointType& v = points[i++];
      add(previous, v);
      previous = v;
      const bool atStart = v.x == start.x && v.y == start.y;
      closed = atStart && distinct;
      distinct = distinct || !atStart;
    }
    if (!closed) add(previous, start);
  }
}

// An edge on the rows it crosses, from its upper end: on row y0 + t it crosses at
// x0 + sign * floor(t * |x1 - x0| / (y1 - y0)), the truncated quotient.
Slope StartEdge(const Edge& e, int row) {
  const int64_t run = std::abs(e.x1 - e.x0);
  return StartSlope(e.x0, e.x1 < e.x0, (row - e.y0) * run, run, e.y1 - e.y0);
}

// A row's crossings as bits, pixel i of word w (x = 64 (w - 1) + i) at bit 63 - i, so that
// a byte swap turns a word into plane bytes: word 0 holds the crossings left of the screen
// (at its last pixel), words 1 to 10 the screen's pixels, word 11 the crossings right of it.
// Toggled for the parity of how many lie at or left of x, and set for where they are.
constexpr int RowWords = RowBytes / 8 + 2;
struct CrossingWord {
  uint64_t toggles, crossed;  // side by side: a crossing touches one cache line
};
using CrossingRow = std::array<CrossingWord, RowWords>;
std::array<CrossingRow, ScreenHeight> CrossingRows{};

int BitOf(int x) {
  return std::clamp(x, -1, ScreenWidth) + 64;
}

// An edge's crossings on rows from..to; `Clamp` when it reaches off the screen's sides.
template <bool Clamp>
void CrossRows(Slope edge, int from, int to) {
  for (int y = from;; ++y) {
    const int at = Clamp ? BitOf(edge.Pixel()) : edge.Pixel() + 64;
    const uint64_t bit = (uint64_t{1} << 63) >> (at & 63);
    CrossingWord& word = CrossingRows[y][at >> 6];
    word.toggles ^= bit;
    word.crossed |= bit;
    if (y == to) return;
    edge.Next();
  }
}

// Every edge on every row it crosses within `clip`, an edge at a time: the rows' bits are
// independent, so no step waits on another edge's.
void CrossEdges(const ClipRect& clip) {
  for (const Edge& e : Edges) {
    const int from = std::max(e.y0, clip.top), to = std::min(e.y1 - 1, clip.bottom);
    if (from > to) continue;
    const bool onScreen = std::min(e.x0, e.x1) >= -1 && std::max(e.x0, e.x1) <= ScreenWidth;
    (onScreen ? CrossRows<false> : CrossRows<true>)(StartEdge(e, from), from, to);
  }
}

// Spans run between the first and second crossing in order, the third and fourth, and so
// on, ends included; as every row is crossed an even number of times (each sub-polygon is
// closed), a pixel is inside when an odd number of crossings lie at or left of it, or when
// it is a crossing itself (the last pixel of a span; a span of one pixel, two crossings at
// one x). That needs no sorting.
// Writes the row's inside pixels within `clip` (words 1..10, in the crossings' order) over
// words first..last (within 1..10) in the fill's `pattern` word and colour, and clears the
// crossings. The pen's pixels on the row (the polygon's outline, gathered first) go on in
// the same write, over the interior, and leave the mask.
using PlaneWords = std::array<uint64_t, 4>;
struct RowPaint {
  PlaneWords fill;             // all ones in the planes of the fill's colour
  std::array<int, 4> painted;  // each plane's bit of the fill's colour (2) and the pen's (1)
  bool flip;                   // the pen in XOR mode
};
void PaintCrossed(int y, int first, int last, const std::array<uint64_t, RowWords>& clip,
                  uint64_t pattern, const RowPaint& paint) {
  uint8_t* const row = machine::video::Plane(0) + y * RowBytes;
  uint8_t* const pen = PenMask.data() + y * RowBytes;
  constexpr int Stride = machine::video::PlaneBytes;
  PlaneWords value;  // a word wholly inside, with no outline on it
  for (int p = 0; p < 4; ++p) value[p] = pattern & paint.fill[p];
  CrossingRow& crossings = CrossingRows[y];
  uint64_t before = -(crossings[0].toggles & 1);  // all ones while inside, left of the word
  crossings[0] = crossings[RowWords - 1] = {};
  for (int w = first; w <= last; ++w) {
    uint64_t inside = before;  // a word no edge crosses lies on one side
    if (const uint64_t crossed = crossings[w].crossed) {
      uint64_t atOrLeft = crossings[w].toggles;  // the parities, a prefix sum by xor
      atOrLeft ^= atOrLeft >> 1;
      atOrLeft ^= atOrLeft >> 2;
      atOrLeft ^= atOrLeft >> 4;
      atOrLeft ^= atOrLeft >> 8;
      atOrLeft ^= atOrLeft >> 16;
      atOrLeft ^= atOrLeft >> 32;
      atOrLeft ^= before;
      inside = atOrLeft | crossed;
      before = -(atOrLeft & 1);
      crossings[w] = {};
    }
    inside &= clip[w];
    uint8_t* const at = row + 8 * (w - 1);
    const uint64_t lines = LoadWord(pen + 8 * (w - 1));
    if (inside == ~uint64_t{0} && lines == 0) {
      for (int p = 0; p < 4; ++p) StoreWord(at + p * Stride, value[p]);
    } else if ((inside | lines) != 0) {
      // The pen as PenDraw draws it, over the fill: in copy mode its pixels take neither
      // the fill nor the planes' own.
      const uint64_t mask = __builtin_bswap64(inside);  // to plane bytes, bit 7 the leftmost
      const uint64_t cleared = paint.flip ? 0 : lines;
      const uint64_t keep = ~(mask | cleared), filled = pattern & mask & ~cleared;
      // By its bits of the fill's and the pen's colour, a plane takes neither, the outline,
      // the fill or both, flipped into what it keeps of its own pixels.
      const uint64_t over[4] = {0, lines, filled, filled ^ lines};
      uint64_t was[4];  // all read before any is written, as for the pen
      for (int p = 0; p < 4; ++p) was[p] = LoadWord(at + p * Stride);
      for (int p = 0; p < 4; ++p)
        StoreWord(at + p * Stride, (was[p] & keep) ^ over[paint.painted[p]]);
    }
  }
  std::memset(pen, 0, RowBytes);
}

// Rows from the top point to the bottom one; an edge crosses row y when y0 <= y < y1, at
// x0 + (y - y0)(x1 - x0)/(y1 - y0) truncated toward zero; spans are inclusive, even-odd,
// between the crossings in order. The pen's pixels on these rows are written too; returns
// the rows written.
std::pair<int, int> FillEdges() {
  if (Edges.empty()) return {0, -1};
  const ClipRect clip = CurrentClip();
  int minY = Edges[0].y0, maxY = Edges[0].y1, minX = Edges[0].x0, maxX = Edges[0].x0;
  for (const Edge& e : Edges) {
    minY = std::min(minY, e.y0);
    maxY = std::max(maxY, e.y1);
    minX = std::min({minX, e.x0, e.x1});
    maxX = std::max({maxX, e.x0, e.x1});
  }
  // The words the crossings can fall in or the pen has drawn in, and the pixels the clip
  // leaves.
  int first = BitOf(minX) >> 6, last = BitOf(maxX) >> 6;
  if (Pen.lastByte >= 0) {
    first = std::min(first, (Pen.firstByte >> 3) + 1);
    last = std::max(last, (Pen.lastByte >> 3) + 1);
  }
  std::array<uint64_t, RowWords> inClip{};
  for (int w = 1; w < RowWords - 1; ++w) {
    const int left = std::clamp(clip.left - 64 * (w - 1), 0, 64);
    const int right = std::clamp(clip.right + 1 - 64 * (w - 1), 0, 64);  // past the last
    if (left < right) inClip[w] = ~uint64_t{0} >> left & ~uint64_t{0} << (64 - right);
  }
  RowPaint paint{};
  paint.flip = Pen.xorMode;
  for (int p = 0; p < 4; ++p) {
    paint.fill[p] = -static_cast<uint64_t>(Lib().fillColor >> p & 1);
    paint.painted[p] = (Lib().fillColor >> p & 1) * 2 + (Pen.color >> p & 1);
  }
  const FillPatternType& pattern = CurrentFillPattern();
  const int firstRow = std::max(minY, clip.top), lastRow = std::min(maxY - 1, clip.bottom);
  CrossEdges(clip);
  first = std::max(first, 1);
  last = std::min(last, RowWords - 2);
  for (int y = firstRow; y <= lastRow; ++y)
    PaintCrossed(y, first, last, inClip, Repeat(pattern[y & 7]), paint);
  return {firstRow, lastRow};
}

}  // namespace

void FillPolygonInterior(const std::vector<FillPoint>& points) {
  const int count = static_cast<int>(points.size());
  if (count < 3) return;
  const ClipRect clip = CurrentClip();
  double minY = points[0].y, maxY = points[0].y;
  for (const FillPoint& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const int firstRow = std::max<int>(clip.top, static_cast<int>(std::ceil(minY)));
  const int lastRow = std::min<int>(clip.bottom, static_cast<int>(std::floor(maxY)));
  for (int y = firstRow; y <= lastRow; ++y) {
    Crossings.clear();
    for (int i = 0; i < count; ++i) {
      const FillPoint& a = points[i];
      const FillPoint& b = points[(i + 1) % count];
      // Half-open in y, so a vertex shared by two edges is counted once.
      if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y)) {
        Crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(Crossings.begin(), Crossings.end());
    for (size_t k = 0; k + 1 < Crossings.size(); k += 2) {
      const double left = std::max(Crossings[k], -1.0e6), right = std::min(Crossings[k + 1], 1.0e6);
      FillSpan(y, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(right)), clip);
    }
  }
}

void Bar(int x1, int y1, int x2, int y2) {
  if (!Ready()) return;
  const LibraryState& lib = Lib();
  const int left = ClampCoord(std::min(x1, x2)) + lib.viewLeft;
  const int right = ClampCoord(std::max(x1, x2)) + lib.viewLeft;
  const int top = std::max(ClampCoord(std::min(y1, y2)) + lib.viewTop, 0);
  const int bottom = std::min(ClampCoord(std::max(y1, y2)) + lib.viewTop, ScreenHeight - 1);
  const ClipRect clip = CurrentClip();
  for (int y = top; y <= bottom; ++y) FillSpan(y, left, right, clip);
}

void FillPoly(uint16_t numPoints, const PointType* points) {
  if (!Ready() || numPoints == 0 || points == nullptr) return;
  const LibraryState& lib = Lib();
  // The outline is gathered first, so that the interior's rows carry it onto the screen.
  const uint16_t pattern = CurrentLinePattern();
  PenBegin(lib.color, true);
  for (int i = 0; i < numPoints; ++i) {
    const PointType& a = points[i];
    const PointType& b = points[(i + 1) % numPoints];
    PenLine(a.x + lib.viewLeft, a.y + lib.viewTop, b.x + lib.viewLeft, b.y + lib.viewTop, pattern,
            lib.lineThickness);
  }
  CollectEdges(numPoints, points, lib.viewLeft, lib.viewTop);
  const auto [first, last] = FillEdges();
  PenEnd(first, last);
}

}  // namespace graphics
