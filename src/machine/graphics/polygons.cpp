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
  std::vector<FillPoint> corners(numPoints);
  for (int i = 0; i < numPoints; ++i) {
    corners[i] = {static_cast<double>(points[i].x + lib.viewLeft),
                  static_cast<double>(points[i].y + lib.viewTop)};
  }
  FillPolygonInterior(corners);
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
