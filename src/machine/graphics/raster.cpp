// Pixels, spans and the pen, on the four planes of the 640x350 screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "machine/graphics/internal.h"
#include "machine/video.h"

namespace graphics {
namespace {

namespace video = machine::video;

}  // namespace

PenState Pen;
std::array<uint8_t, RowBytes * ScreenHeight> PenMask{};

uint8_t ReadScreenPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= ScreenWidth || y >= ScreenHeight) return 0;
  const int offset = y * RowBytes + (x >> 3);
  const int shift = 7 - (x & 7);
  uint8_t color = 0;
  for (int p = 0; p < 4; ++p) color |= ((video::Plane(p)[offset] >> shift) & 1) << p;
  return color;
}

void WriteScreenPixel(int x, int y, uint8_t color) {
  const int offset = y * RowBytes + (x >> 3);
  const uint8_t bit = 0x80 >> (x & 7);
  for (int p = 0; p < 4; ++p) {
    uint8_t& b = video::Plane(p)[offset];
    b = (color >> p & 1) ? (b | bit) : (b & ~bit);
  }
}

void FillSpan(int y, int x1, int x2, const ClipRect& clip) {
  if (y < clip.top || y > clip.bottom) return;
  x1 = std::max(x1, clip.left);
  x2 = std::min(x2, clip.right);
  if (x1 > x2) return;
  PaintSpan(y, x1, x2, CurrentFillPattern()[y & 7], Lib().fillColor);
}

void PenBegin(uint8_t color, bool useWriteMode) {
  PenFlush(Pen);  // a figure left unfinished still reaches the screen
  Pen.color = color & 15;
  Pen.xorMode = useWriteMode && Lib().writeMode == XORPut;
  Pen.clip = CurrentClip();
  Pen.firstRow = ScreenHeight;
  Pen.lastRow = -1;
  Pen.planes = video::Plane(0);
  Pen.bits = 0;
  for (int p = 0; p < 4; ++p) Pen.bits |= (Pen.color >> p & 1 ? 0xFFu : 0u) << 8 * p;
}

void PenEnd() {
  PenFlush(Pen);
  if (!Pen.xorMode || Pen.lastRow < 0) return;
  // Whole rows, so a word at a time (a row is ten words).
  const int first = Pen.firstRow * RowBytes, end = (Pen.lastRow + 1) * RowBytes;
  for (int p = 0; p < 4; ++p) {
    if ((Pen.color >> p & 1) == 0) continue;
    uint8_t* plane = video::Plane(p);
    for (int o = first; o < end; o += 8)
      StoreWord(plane + o, LoadWord(plane + o) ^ LoadWord(&PenMask[o]));
  }
  std::memset(PenMask.data() + first, 0, end - first);
  Pen.lastRow = -1;
  Pen.firstRow = ScreenHeight;
}

void PenLine(int x1, int y1, int x2, int y2, uint16_t pattern, int thickness) {
  const int reach = thickness > 1 ? 1 : 0;
  PenState pen = Pen;
  const ClipRect& c = pen.clip;
  // Wholly outside on one side: nothing to step through.
  if ((x1 < c.left - reach && x2 < c.left - reach) ||
      (x1 > c.right + reach && x2 > c.right + reach) ||
      (y1 < c.top - reach && y2 < c.top - reach) ||
      (y1 > c.bottom + reach && y2 > c.bottom + reach)) {
    return;
  }
  // Every line is stepped from its upper end, and where the true line passes exactly
  // halfway between two pixels the step is taken early: real scenes close their shapes
  // with the pixels this gives, and leak fills with others. The pattern starts there too,
  // its least significant bit first (a flat line's at the caller's first point).
  const bool reversed = y1 > y2;
  if (reversed) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int steps = xMajor ? dx : dy;
  int x = x1, y = y1;
  int error = steps - steps / 2 - 1;
  for (int step = 0; step <= steps; ++step) {
    if (pattern & (1u << (step & 15))) {
      PenPlot(pen, x, y);
      if (reach) {
        // The brush stands across the line: vertical for flat lines, horizontal for steep.
        if (xMajor) {
          PenPlot(pen, x, y - 1);
          PenPlot(pen, x, y + 1);
        } else {
          PenPlot(pen, x - 1, y);
          PenPlot(pen, x + 1, y);
        }
      }
    }
    if (xMajor) {
      x += sx;
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
    } else {
      y += sy;
      error -= dx;
      if (error < 0) {
        x += sx;
        error += dy;
      }
    }
  }
  Pen = pen;
}

}  // namespace graphics
