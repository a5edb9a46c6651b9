// Pixels, lines, rectangles and polygon outlines: current colour, line style, thickness and
// write mode.
#include <algorithm>

#include "machine/graphics/internal.h"

namespace graphics {
namespace {

// Clamping comes before the viewport origin is added, so the result is an absolute screen pixel
// that may still lie off the screen.
int AbsX(int x) {
  return ClampCoord(x) + Lib().viewLeft;
}
int AbsY(int y) {
  return ClampCoord(y) + Lib().viewTop;
}

// Only gathers pixels in the pen's mask, so callers must have called PenBegin and must finish with
// PenEnd.
void StyledLine(int x1, int y1, int x2, int y2) {
  PenLine(AbsX(x1), AbsY(y1), AbsX(x2), AbsY(y2), CurrentLinePattern(), Lib().lineThickness);
}

}  // namespace

void PutPixel(int x, int y, uint16_t color) {
  if (!Ready()) return;
  const ClipRect clip = CurrentClip();
  const int ax = AbsX(x), ay = AbsY(y);
  // WriteScreenPixel does no clipping, so this test must come first.
  if (ax < clip.left || ax > clip.right || ay < clip.top || ay > clip.bottom) return;
  WriteScreenPixel(ax, ay, color & 15);
}

uint16_t GetPixel(int x, int y) {
  if (!Ready()) return 0;
  // Unlike PutPixel, this ignores the clip rectangle; off the screen it reads 0.
  return ReadScreenPixel(AbsX(x), AbsY(y));
}

void Line(int x1, int y1, int x2, int y2) {
  if (!Ready()) return;
  PenBegin(Lib().color, true);
  StyledLine(x1, y1, x2, y2);
  PenEnd();
}

void LineTo(int x, int y) {
  if (!Ready()) return;
  Line(Lib().cpX, Lib().cpY, x, y);
  MoveTo(x, y);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  if (!Ready()) return;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // All four sides share one pen figure, so in XOR mode the corners flip once, not twice.
  PenBegin(Lib().color, true);
  StyledLine(left, top, right, top);
  StyledLine(right, top, right, bottom);
  StyledLine(right, bottom, left, bottom);
  StyledLine(left, bottom, left, top);
  PenEnd();
}

void DrawPoly(uint16_t numPoints, const PointType* points) {
  if (!Ready() || numPoints == 0 || points == nullptr) return;
  PenBegin(Lib().color, true);
  // A lone point gives the loop below nothing to join, so it is drawn as a zero-length line.
  if (numPoints == 1) StyledLine(points[0].x, points[0].y, points[0].x, points[0].y);
  // The outline is not closed: three points give two lines unless the first is repeated at the
  // end.
  for (int i = 1; i < numPoints; ++i) {
    StyledLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
  PenEnd();
}

}  // namespace graphics
