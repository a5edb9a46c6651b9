// Bars and filled polygons: interiors in the current fill pattern and fill colour (opaque,
// never XORed), outlines through the pen.
#include "machine/graphics/polygons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/graphics/internal.h"

namespace graphics {
namespace {

std::vector<double> Crossings;  // kept between calls: polygon fills allocate nothing

struct Edge {
  int x0, y0, x1, y1;  // (x0, y0) the upper end
};
std::vector<Edge> Edges;
std::vector<int> IntCrossings;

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

// Rows from the top point to the bottom one; an edge crosses row y when y0 <= y < y1, at
// x0 + (y - y0)(x1 - x0)/(y1 - y0) truncated toward zero; spans are inclusive, even-odd.
void FillEdges() {
  if (Edges.empty()) return;
  const ClipRect clip = CurrentClip();
  int minY = Edges[0].y0, maxY = Edges[0].y1;
  for (const Edge& e : Edges) {
    minY = std::min(minY, e.y0);
    maxY = std::max(maxY, e.y1);
  }
  for (int y = std::max(minY, clip.top); y <= std::min(maxY, clip.bottom); ++y) {
    IntCrossings.clear();
    for (const Edge& e : Edges) {
      if (e.y0 <= y && y < e.y1) {
        const long long num = static_cast<long long>(y - e.y0) * (e.x1 - e.x0);
        IntCrossings.push_back(e.x0 + static_cast<int>(num / (e.y1 - e.y0)));
      }
    }
    std::sort(IntCrossings.begin(), IntCrossings.end());
    for (size_t k = 0; k + 1 < IntCrossings.size(); k += 2)
      FillSpan(y, IntCrossings[k], IntCrossings[k + 1], clip);
  }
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
  CollectEdges(numPoints, points, lib.viewLeft, lib.viewTop);
  FillEdges();
  const uint16_t pattern = CurrentLinePattern();
  PenBegin(lib.color, true);
  for (int i = 0; i < numPoints; ++i) {
    const PointType& a = points[i];
    const PointType& b = points[(i + 1) % numPoints];
    PenLine(a.x + lib.viewLeft, a.y + lib.viewTop, b.x + lib.viewLeft, b.y + lib.viewTop, pattern,
            lib.lineThickness);
  }
  PenEnd();
}

}  // namespace graphics
