// The library's own state and the raster primitives every drawing operation is built on.
// Coordinates here are absolute screen pixels; the public operations add the viewport
// origin before they call in.
#pragma once

#include <array>
#include <cstdint>

#include "machine/graphics/graph.h"

namespace graphics {

constexpr int ScreenWidth = 640, ScreenHeight = 350, RowBytes = 80;
constexpr int CoordMin = -32768, CoordMax = 32767;  // the library works in 16-bit coordinates

struct ClipRect {
  int left, top, right, bottom;  // inclusive, always inside the screen
};

struct LibraryState {
  bool initialised = false;
  int result = grOk;
  uint8_t previousMode = 3;
  bool driverRegistered = false;
  std::array<bool, BoldFont + 1> fontRegistered{};

  int viewLeft = 0, viewTop = 0, viewRight = ScreenWidth - 1, viewBottom = ScreenHeight - 1;
  bool clip = true;
  int cpX = 0, cpY = 0;

  uint8_t color = 15;
  int writeMode = CopyPut;
  uint16_t lineStyle = SolidLn, userLinePattern = 0, lineThickness = NormWidth;
  uint16_t fillStyle = SolidFill;
  uint8_t fillColor = 15;
  FillPatternType userFill{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

  uint16_t font = DefaultFont, direction = HorizDir, charSize = 1;
  uint16_t horizJustify = LeftText, vertJustify = TopText;
};

LibraryState& Lib();
void SetError(int code);
// False (and grNoInitGraph) while graphics is not initialised: drawing then does nothing.
bool Ready();
void ResetDrawingState();  // the defaults InitGraph leaves
ClipRect CurrentClip();
int ClampCoord(long long v);

// The 16-bit line pattern of the current line style, first pixel in bit 0.
uint16_t CurrentLinePattern();
// The 8 rows of the current fill pattern, bit 7 = leftmost pixel.
const FillPatternType& CurrentFillPattern();
extern const std::array<FillPatternType, 12> FillPatterns;

// ---- the planes

uint8_t ReadScreenPixel(int x, int y);               // 0 off the screen
void WriteScreenPixel(int x, int y, uint8_t color);  // no clipping; caller checks

// Paints the pixels of one plane byte selected by `mask`: pattern bits in `color`, the
// others in colour 0 (fills are opaque).
void PaintByte(int offset, uint8_t mask, uint8_t pattern, uint8_t color);
// Fills x1..x2 of row y (clipped to `clip`) with the current fill pattern and colour.
void FillSpan(int y, int x1, int x2, const ClipRect& clip);

// ---- the pen: where outline pixels go.
// In copy mode they are written straight away; in XOR mode the whole figure is first
// collected in a mask so that pixels drawn twice (shared corners, thick joints) are
// flipped only once.

void PenBegin(uint8_t color, bool useWriteMode);
void PenPlot(int x, int y);
void PenEnd();

// A straight line in the pen, thickness 1 or 3, its pattern starting at the upper end.
void PenLine(int x1, int y1, int x2, int y2, uint16_t pattern, int thickness);

}  // namespace graphics
