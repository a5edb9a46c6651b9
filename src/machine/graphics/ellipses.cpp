// Circles, arcs, ellipses, pie slices and sectors. Outlines take the current colour and
// thickness, never the line pattern or the write mode; interiors take the fill pattern.
//
// Angles are whole degrees, 0 at three o'clock, counter-clockwise; an angle a means the
// point (x + rx cos a, y - ry sin a), so on an ellipse it is the parametric angle. Circle,
// Arc and PieSlice shrink the vertical radius by the aspect ratio so that they look round
// on a 4:3 screen; Ellipse, Sector and FillEllipse take both radii as given.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "machine/graphics/internal.h"
#include "machine/graphics/polygons.h"

namespace graphics {
namespace {

constexpr double Degree = std::numbers::pi / 180.0;

struct Sweep {
  double start = 0, extent = 360;  // degrees, extent in (0, 360]
  bool Full() const { return extent >= 360; }
};

// False when nothing is to be drawn (equal angles). An end below the start runs through 0.
bool MakeSweep(uint16_t startAngle, uint16_t endAngle, Sweep& sweep) {
  if (startAngle == endAngle) return false;
  if (endAngle > startAngle && endAngle - startAngle >= 360) {
    sweep = {0, 360};
    return true;
  }
  const int s = startAngle % 360, e = endAngle % 360;
  const int extent = (e - s + 360) % 360;
  sweep = {static_cast<double>(s), extent == 0 ? 360.0 : static_cast<double>(extent)};
  return true;
}

bool InSweep(const Sweep& sweep, double angle) {
  if (sweep.Full()) return true;
  const double d = std::fmod(angle - sweep.start + 720.0, 360.0);
  return d <= sweep.extent + 1e-9;
}

// Parametric angle of the offset (qx right, qy up) on the ellipse rx, ry.
double ParametricAngle(int qx, int qy, int rx, int ry) {
  if (rx == 0 && ry == 0) return 0;
  if (ry == 0) return qx >= 0 ? 0 : 180;
  if (rx == 0) return qy >= 0 ? 90 : 270;
  const double a = std::atan2(static_cast<double>(qy) * rx, static_cast<double>(qx) * ry) / Degree;
  return a < 0 ? a + 360 : a;
}

// Half-width of the ellipse in every row 0..ry above the centre.
void RowExtents(int rx, int ry, std::vector<int>& extents) {
  extents.resize(ry + 1);
  if (ry == 0) {
    extents[0] = rx;
    return;
  }
  for (int dy = 0; dy <= ry; ++dy) {
    // A row covers the curve from its inner edge (dy - 1/2) outwards, so the top and bottom
    // rows run flat like the rest instead of ending in a single pixel.
    const double t = std::max(0.0, dy - 0.5) / ry;
    extents[dy] = static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
  }
}

std::vector<int> Extents;  // kept between calls

void PlotBrush(int x, int y, bool thick) {
  PenPlot(x, y);
  if (!thick) return;
  PenPlot(x - 1, y);
  PenPlot(x + 1, y);
  PenPlot(x, y - 1);
  PenPlot(x, y + 1);
}

// The outline of the ellipse centred at (xc, yc) (absolute) within the sweep, in the pen.
void OutlinePixels(int xc, int yc, int rx, int ry, const Sweep& sweep, bool thick) {
  RowExtents(rx, ry, Extents);
  const ClipRect clip = CurrentClip();
  const int reach = thick ? 1 : 0;
  for (int dy = 0; dy <= ry; ++dy) {
    const int hi = Extents[dy];
    // Each row carries the run down to where the next row's run begins, so the outline
    // has no gaps where it runs flat.
    const int lo = dy < ry ? std::min(hi, Extents[dy + 1] + 1) : 0;
    for (int sy : {1, -1}) {
      const int y = yc - sy * dy;
      if (y < clip.top - reach || y > clip.bottom + reach) continue;
      for (int qx = lo; qx <= hi; ++qx) {
        for (int sx : {1, -1}) {
          const int x = xc + sx * qx;
          if (x < clip.left - reach || x > clip.right + reach) continue;
          if (sweep.Full() || InSweep(sweep, ParametricAngle(sx * qx, sy * dy, rx, ry))) {
            PlotBrush(x, y, thick);
          }
        }
      }
    }
  }
}

int AspectRadius(uint16_t radius) {
  uint16_t xasp, yasp;
  GetAspectRatio(xasp, yasp);
  return static_cast<int>(std::lround(static_cast<double>(radius) * xasp / yasp));
}

void DrawArc(int x, int y, const Sweep& sweep, int rx, int ry) {
  const LibraryState& lib = Lib();
  PenBegin(lib.color, false);
  OutlinePixels(ClampCoord(x) + lib.viewLeft, ClampCoord(y) + lib.viewTop, rx, ry, sweep,
                lib.lineThickness == ThickWidth);
  PenEnd();
}

void DrawSector(int x, int y, const Sweep& sweep, int rx, int ry) {
  const LibraryState& lib = Lib();
  const int xc = ClampCoord(x) + lib.viewLeft, yc = ClampCoord(y) + lib.viewTop;
  const auto pointAt = [&](double angle) {
    return FillPoint{xc + rx * std::cos(angle * Degree), yc - ry * std::sin(angle * Degree)};
  };
  // The wedge as a polygon: fine enough steps that a chord strays well under a pixel.
  const double radius = std::max({rx, ry, 1});
  const double step = std::min(5.0, std::sqrt(2.0 / radius) / Degree);
  const int steps = std::max(2, static_cast<int>(std::ceil(sweep.extent / step)));
  std::vector<FillPoint> wedge;
  wedge.reserve(steps + 2);
  wedge.push_back({static_cast<double>(xc), static_cast<double>(yc)});
  for (int i = 0; i <= steps; ++i) wedge.push_back(pointAt(sweep.start + sweep.extent * i / steps));
  FillPolygonInterior(wedge);

  const bool thick = lib.lineThickness == ThickWidth;
  PenBegin(lib.color, false);
  OutlinePixels(xc, yc, rx, ry, sweep, thick);
  if (!sweep.Full()) {
    for (double angle : {sweep.start, sweep.start + sweep.extent}) {
      const FillPoint end = pointAt(angle);
      PenLine(xc, yc, static_cast<int>(std::lround(end.x)), static_cast<int>(std::lround(end.y)),
              0xFFFF, lib.lineThickness);
    }
  }
  PenEnd();
}

}  // namespace

void Circle(int x, int y, uint16_t radius) {
  if (!Ready()) return;
  DrawArc(x, y, Sweep{}, radius, AspectRadius(radius));
}

void Arc(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t radius) {
  Sweep sweep;
  if (!Ready() || !MakeSweep(startAngle, endAngle, sweep)) return;
  DrawArc(x, y, sweep, radius, AspectRadius(radius));
}

void Ellipse(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius,
             uint16_t yRadius) {
  Sweep sweep;
  if (!Ready() || !MakeSweep(startAngle, endAngle, sweep)) return;
  DrawArc(x, y, sweep, xRadius, yRadius);
}

void PieSlice(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t radius) {
  Sweep sweep;
  if (!Ready() || !MakeSweep(startAngle, endAngle, sweep)) return;
  DrawSector(x, y, sweep, radius, AspectRadius(radius));
}

void Sector(int x, int y, uint16_t startAngle, uint16_t endAngle, uint16_t xRadius,
            uint16_t yRadius) {
  Sweep sweep;
  if (!Ready() || !MakeSweep(startAngle, endAngle, sweep)) return;
  DrawSector(x, y, sweep, xRadius, yRadius);
}

void FillEllipse(int x, int y, uint16_t xRadius, uint16_t yRadius) {
  if (!Ready()) return;
  const LibraryState& lib = Lib();
  const int xc = ClampCoord(x) + lib.viewLeft, yc = ClampCoord(y) + lib.viewTop;
  const ClipRect clip = CurrentClip();
  RowExtents(xRadius, yRadius, Extents);
  for (int dy = 0; dy <= yRadius; ++dy) {
    FillSpan(yc - dy, xc - Extents[dy], xc + Extents[dy], clip);
    if (dy != 0) FillSpan(yc + dy, xc - Extents[dy], xc + Extents[dy], clip);
  }
  PenBegin(lib.color, false);
  OutlinePixels(xc, yc, xRadius, yRadius, Sweep{}, lib.lineThickness == ThickWidth);
  PenEnd();
}

}  // namespace graphics
