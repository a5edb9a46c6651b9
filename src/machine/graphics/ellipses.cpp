// Circles, arcs, ellipses, pie slices and sectors. Outlines take the current colour and
// thickness, never the line pattern or the write mode; interiors take the fill pattern.
//
// Angles are whole degrees, 0 at three o'clock, counter-clockwise; an angle a means the
// point (x + rx cos a, y - ry sin a), so on an ellipse it is the parametric angle. Circle,
// Arc and PieSlice shrink the vertical radius by the aspect ratio so that they look round
// on a 4:3 screen; Ellipse, Sector and FillEllipse take both radii as given.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "machine/graphics/internal.h"
#include "machine/graphics/polygons.h"

namespace graphics {
namespace {

constexpr double Degree = std::numbers::pi / 180.0;

struct Sweep {
  int start = 0, end = 360;  // whole degrees, start in 0..359
  bool full = true;
};

// False when nothing is to be drawn (equal angles). An end below the start runs through 0.
bool MakeSweep(uint16_t startAngle, uint16_t endAngle, Sweep& sweep) {
  if (startAngle == endAngle) return false;
  if (endAngle > startAngle && endAngle - startAngle >= 360) {
    sweep = Sweep{};
    return true;
  }
  sweep = {startAngle % 360, endAngle % 360, false};
  if (sweep.start == sweep.end) sweep.full = true;
  return true;
}

// The period library's whole-degree sine table, 32768 for 1.
constexpr std::array<int, 91> MakeSineTable() {
  std::array<int, 91> table{};
  // sin d by its Taylor series: constexpr has no std::sin.
  for (int d = 0; d <= 90; ++d) {
    const double x = d * Degree;
    double term = x, sum = 0;
    for (int k = 1; k < 30; k += 2) {
      sum += term;
      term *= -x * x / ((k + 1) * (k + 2));
    }
    table[d] = static_cast<int>(32768 * sum + 1e-7);
  }
  return table;
}
constexpr std::array<int, 91> SineQuarter = MakeSineTable();

int Sine(int degrees) {
  degrees = ((degrees % 360) + 360) % 360;
  if (degrees <= 90) return SineQuarter[degrees];
  if (degrees <= 180) return SineQuarter[180 - degrees];
  if (degrees <= 270) return -SineQuarter[degrees - 180];
  return -SineQuarter[360 - degrees];
}

// radius x sin d in pixels, rounded down (sign included) as the library did.
int TableOffset(int degrees, int radius) {
  return static_cast<int>((2ll * Sine(degrees) * radius) >> 16);
}

// A point's place along the curve: one range of pseudo-angles per quadrant, (ax, ay) the
// distances from the centre, upper right first.
int PseudoAngle(int quadrant, int ax, int ay) {
  switch (quadrant) {
    case 0:
      return ay - ax;
    case 1:
      return ax - ay + 2000;
    case 2:
      return ay - ax + 4000;
    default:
      return ax - ay + 6000;
  }
}

struct Limits {
  bool full;
  int start, end;
  bool Holds(int angle) const {
    if (full) return true;
    return start < end ? angle >= start && angle <= end : angle >= start || angle <= end;
  }
};

Limits SweepLimits(const Sweep& sweep, int rx, int ry) {
  const auto limit = [&](int degrees) {
    return PseudoAngle(degrees / 90, std::abs(TableOffset(degrees + 90, rx)),
                       std::abs(TableOffset(degrees, ry)));
  };
  return {sweep.full, limit(sweep.start), limit(sweep.end)};
}

void PlotBrush(int x, int y, bool thick) {
  PenPlot(x, y);
  if (!thick) return;
  PenPlot(x - 1, y);
  PenPlot(x + 1, y);
  PenPlot(x, y - 1);
  PenPlot(x, y + 1);
}

// Steps the ellipse the period library's way, one quadrant's point at a time from the top
// (0, b) round to (a, 0), handing each to `visit(x, y)`.
template <typename Visit>
void StepEllipse(int a, int b, Visit visit) {
  a = std::max(a, 1);
  b = std::max(b, 1);
  const long long s = 100ll * std::max(a, b) * std::max(a, b);
  const long long kx = s / a / a, ky = s / b / b;
  long long e = ky * b * b - s, d = 2 * ky * b, acc = 0;
  int x = 0, y = b;
  while (acc < d) {
    visit(x, y);
    const long long i = acc + kx, t = d - ky;
    if (2 * e + 2 * i >= t) {
      --y;
      e -= t;
      d = t - ky;
    }
    ++x;
    e += i;
    acc = i + kx;
  }
  while (y >= 0) {
    visit(x, y);
    const long long i = acc + kx, t = d - ky;
    if (i / 2 + e <= t) {
      ++x;
      e += i;
      acc = i + kx;
    }
    --y;
    e -= t;
    d = t - ky;
  }
}

// The outline of the ellipse centred at (xc, yc) (absolute) within the sweep, in the pen.
void OutlinePixels(int xc, int yc, int rx, int ry, const Sweep& sweep, bool thick) {
  const Limits limits = SweepLimits(sweep, std::max(rx, 1), std::max(ry, 1));
  StepEllipse(rx, ry, [&](int x, int y) {
    if (limits.Holds(PseudoAngle(0, x, y))) PlotBrush(xc + x, yc - y, thick);
    if (limits.Holds(PseudoAngle(1, x, y))) PlotBrush(xc - x, yc - y, thick);
    if (limits.Holds(PseudoAngle(2, x, y))) PlotBrush(xc - x, yc + y, thick);
    if (limits.Holds(PseudoAngle(3, x, y))) PlotBrush(xc + x, yc + y, thick);
  });
}

// A thick arc is a thick line through the table's whole-degree points.
void ThickArc(int xc, int yc, int rx, int ry, const Sweep& sweep) {
  rx = std::max(rx, 1);
  ry = std::max(ry, 1);
  const int last =
      sweep.full ? sweep.start + 360 : sweep.start + (sweep.end - sweep.start + 360) % 360;
  int px = xc + TableOffset(sweep.start + 90, rx), py = yc - TableOffset(sweep.start, ry);
  bool capped = false;
  for (int d = sweep.start + 1; d <= last; ++d) {
    const int x = xc + TableOffset(d + 90, rx), y = yc - TableOffset(d, ry);
    if (x == px && y == py) {
      if (capped) continue;
      capped = true;
    }
    PenLine(px, py, x, y, 0xFFFF, ThickWidth);
    px = x;
    py = y;
  }
}

int AspectRadius(uint16_t radius) {
  uint16_t xasp, yasp;
  GetAspectRatio(xasp, yasp);
  return static_cast<int>(static_cast<long>(radius) * xasp / yasp);
}

void DrawArc(int x, int y, const Sweep& sweep, int rx, int ry) {
  const LibraryState& lib = Lib();
  const int xc = ClampCoord(x) + lib.viewLeft, yc = ClampCoord(y) + lib.viewTop;
  PenBegin(lib.color, false);
  if (lib.lineThickness == ThickWidth) {
    ThickArc(xc, yc, rx, ry, sweep);
  } else {
    OutlinePixels(xc, yc, rx, ry, sweep, false);
  }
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
  const double extent = sweep.full ? 360 : (sweep.end - sweep.start + 360) % 360;
  const int steps = std::max(2, static_cast<int>(std::ceil(extent / step)));
  std::vector<FillPoint> wedge;
  wedge.reserve(steps + 2);
  wedge.push_back({static_cast<double>(xc), static_cast<double>(yc)});
  for (int i = 0; i <= steps; ++i) wedge.push_back(pointAt(sweep.start + extent * i / steps));
  FillPolygonInterior(wedge);

  const bool thick = lib.lineThickness == ThickWidth;
  PenBegin(lib.color, false);
  OutlinePixels(xc, yc, rx, ry, sweep, thick);
  if (!sweep.full) {
    for (double angle : {sweep.start + 0.0, sweep.start + extent}) {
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
  StepEllipse(xRadius, yRadius, [&](int dx, int dy) {
    FillSpan(yc - dy, xc - dx, xc + dx, clip);
    FillSpan(yc + dy, xc - dx, xc + dx, clip);
  });
  PenBegin(lib.color, false);
  OutlinePixels(xc, yc, xRadius, yRadius, Sweep{}, lib.lineThickness == ThickWidth);
  PenEnd();
}

}  // namespace graphics
