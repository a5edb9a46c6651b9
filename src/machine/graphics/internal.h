// The library's own state and the raster primitives every drawing operation is built on.
// Coordinates here are absolute screen pixels; the public operations add the viewport
// origin before they call in.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "machine/graphics/graph.h"
#include "machine/video.h"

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

  int fillRepeats = 0;  // of every fill since InitGraph (see FloodFill)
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

// Eight plane bytes as one word, the first byte in the low bits on any host.
inline uint64_t LoadWord(const uint8_t* at) {
  uint64_t v;
  std::memcpy(&v, at, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}
inline void StoreWord(uint8_t* at, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(at, &v, sizeof v);
}
// Mirrors each byte of a word: plane bytes (bit 7 = leftmost pixel) to and from bit rows
// where bit i is the i-th pixel.
template <typename Word>
constexpr Word MirrorBytes(Word v) {
  v = (v >> 1 & 0x5555555555555555ull) | (v & 0x5555555555555555ull) << 1;
  v = (v >> 2 & 0x3333333333333333ull) | (v & 0x3333333333333333ull) << 2;
  return (v >> 4 & 0x0F0F0F0F0F0F0F0Full) | (v & 0x0F0F0F0F0F0F0F0Full) << 4;
}
// A byte repeated across a word.
constexpr uint64_t Repeat(uint8_t b) {
  return b * 0x0101010101010101ull;
}

uint8_t ReadScreenPixel(int x, int y);               // 0 off the screen
void WriteScreenPixel(int x, int y, uint8_t color);  // no clipping; caller checks

// Fills x1..x2 of row y (clipped to `clip`) with the current fill pattern and colour.
void FillSpan(int y, int x1, int x2, const ClipRect& clip);

// Paints x1..x2 (x1 <= x2, on the screen) of row y: the `pattern` bits in `color`, the others
// in colour 0. In every plane a byte at each end, whole bytes between.
inline void PaintSpan(int y, int x1, int x2, uint8_t pattern, uint8_t color) {
  const int b1 = x1 >> 3, b2 = x2 >> 3;
  const uint8_t m1 = 0xFF >> (x1 & 7), m2 = static_cast<uint8_t>(0xFF << (7 - (x2 & 7)));
  const auto merge = [](uint8_t d, uint8_t v, uint8_t m) {
    return static_cast<uint8_t>((d & ~m) | (v & m));
  };
  uint8_t* row = machine::video::Plane(0) + y * RowBytes;
  for (int p = 0; p < 4; ++p, row += machine::video::PlaneBytes) {
    const uint8_t v = (color >> p & 1) ? pattern : 0;
    if (b1 == b2) {
      row[b1] = merge(row[b1], v, m1 & m2);
      continue;
    }
    row[b1] = merge(row[b1], v, m1);
    std::memset(row + b1 + 1, v, b2 - b1 - 1);
    row[b2] = merge(row[b2], v, m2);
  }
}

// ---- the pen: where outline pixels go.
// A figure's pixels are first gathered in a mask, so that each plane word under them is
// written once at PenEnd, however many lines cross it: in copy mode with the pen's colour,
// in XOR mode flipped, pixels drawn twice (shared corners, thick joints) flipped only once.
// A figure is on the screen once PenEnd returns.

struct PenState {
  uint8_t color = 15;
  bool xorMode = false;
  ClipRect clip{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  // What the mask touches: rows, and bytes within them.
  int firstRow = ScreenHeight, lastRow = -1, firstByte = RowBytes, lastByte = -1;
  uint8_t* planes = nullptr;  // plane 0; plane p lies PlaneBytes * p further on
};
extern PenState Pen;
extern std::array<uint8_t, RowBytes * ScreenHeight + 8> PenMask;  // a word past the last row

void PenBegin(uint8_t color, bool useWriteMode);
// Writes the figure to the screen; rows doneFirst..doneLast are left out, as a polygon fill
// has written them along with its interior.
void PenEnd(int doneFirst = 0, int doneLast = -1);

// A plane word with the pen's pixels `bits` drawn in: in the colour (`colour`, the colour's
// bit of the plane in every bit), or flipped where the colour has a bit in XOR mode.
inline uint64_t PenDraw(uint64_t was, uint64_t bits, uint64_t colour, bool flip) {
  return flip ? was ^ (bits & colour) : (was & ~bits) | (bits & colour);
}

// Widens the area the mask touches to cover x1..x2 of rows y1..y2 (on the screen).
inline void PenTouch(PenState& pen, int x1, int y1, int x2, int y2) {
  pen.firstRow = std::min(pen.firstRow, y1);
  pen.lastRow = std::max(pen.lastRow, y2);
  pen.firstByte = std::min(pen.firstByte, x1 >> 3);
  pen.lastByte = std::max(pen.lastByte, x2 >> 3);
}

// A pixel through `pen`: the global one, or a local copy that a long run of pixels (a line)
// works on so that the mask stores do not send its fields back to memory at every pixel.
inline void PenPlot(PenState& pen, int x, int y) {
  if (x < pen.clip.left || x > pen.clip.right || y < pen.clip.top || y > pen.clip.bottom) return;
  PenMask[y * RowBytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
  PenTouch(pen, x, y, x, y);
}

inline void PenPlot(int x, int y) {
  PenPlot(Pen, x, y);
}

// A straight line in the pen, thickness 1 or 3, its pattern starting at the upper end.
void PenLine(int x1, int y1, int x2, int y2, uint16_t pattern, int thickness);

}  // namespace graphics
