// Pixels, spans and the pen, on the four planes of the 640x350 screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "machine/graphics/internal.h"
#include "machine/graphics/slope.h"
#include "machine/video.h"

namespace graphics {
namespace {

namespace video = machine::video;

}  // namespace

PenState Pen;
std::array<uint8_t, RowBytes * ScreenHeight + 8> PenMask{};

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
  PenEnd();  // a figure left unfinished still reaches the screen
  Pen.color = color & 15;
  Pen.xorMode = useWriteMode && Lib().writeMode == XORPut;
  Pen.clip = CurrentClip();
  Pen.planes = video::Plane(0);
}

void PenEnd(int doneFirst, int doneLast) {
  if (Pen.lastRow < 0) return;
  // The touched bytes of each touched row, a word at a time (a row is ten words).
  uint64_t colour[4];
  for (int p = 0; p < 4; ++p) colour[p] = (Pen.color >> p & 1) ? ~uint64_t{0} : 0;
  uint8_t* const planes = Pen.planes;
  uint8_t* const mask = PenMask.data();
  const bool flip = Pen.xorMode;
  const int first = Pen.firstByte & ~7, last = Pen.lastByte;
  constexpr int Stride = video::PlaneBytes;
  const auto write = [&](int fromRow, int toRow) {
    for (int y = fromRow; y <= toRow; ++y) {
      for (int o = y * RowBytes + first; o <= y * RowBytes + last; o += 8) {
        const uint64_t bits = LoadWord(mask + o);
        if (bits == 0) continue;
        StoreWord(mask + o, 0);
        uint8_t* const at = planes + o;
        // Every plane read before any is written: the planes lie 64 KB apart, so a read
        // after a write to another plane would wait on it as if it were the same address.
        uint64_t was[4];
        for (int p = 0; p < 4; ++p) was[p] = LoadWord(at + p * Stride);
        for (int p = 0; p < 4; ++p)
          StoreWord(at + p * Stride, PenDraw(was[p], bits, colour[p], flip));
      }
    }
  };
  if (doneFirst > doneLast) {
    write(Pen.firstRow, Pen.lastRow);
  } else {
    write(Pen.firstRow, std::min(Pen.lastRow, doneFirst - 1));
    write(std::max(Pen.firstRow, doneLast + 1), Pen.lastRow);
  }
  Pen.firstRow = ScreenHeight;
  Pen.firstByte = RowBytes;
  Pen.lastRow = Pen.lastByte = -1;
}

// A steep thin line (inside the clip) into the mask, a pixel a row from (x, row offset): by
// step t the error has moved x floor((t dx + dy / 2) / dy) times, which a slope gives
// exactly, with no error carried from row to row.
template <bool Solid>
void SteepLine(int x, int row, int sx, int dx, int dy, uint16_t pattern) {
  uint8_t* const mask = PenMask.data();
  Slope at = StartSlope(x, sx < 0, dy / 2, dx, dy);
  for (int step = 0; step <= dy; ++step, row += RowBytes, at.Next()) {
    if (Solid || (pattern & (1u << (step & 15)))) {
      const int px = at.Pixel();
      mask[row + (px >> 3)] |= static_cast<uint8_t>(0x80 >> (px & 7));
    }
  }
}

// The 16-bit line pattern from its bit `first` on, repeated across a word.
uint64_t PatternFrom(uint16_t pattern, int first) {
  first &= 15;
  const uint16_t turned = static_cast<uint16_t>(pattern >> first | pattern << (16 - first));
  return turned * 0x0001000100010001ull;
}

// A run of `count` pixels from pixel `start` of a word, as plane bytes (bit 7 the leftmost):
// a run of up to 57 pixels from within its first byte fits one word.
constexpr int LongestRun = 57;
using RunTable = std::array<std::array<uint64_t, 64>, 8>;
constexpr RunTable MakeRuns() {
  RunTable runs{};
  for (int start = 0; start < 8; ++start) {
    for (int count = 1; count <= LongestRun; ++count)
      runs[start][count] = MirrorBytes((~uint64_t{0} >> (64 - count)) << start);
  }
  return runs;
}
constexpr RunTable Runs = MakeRuns();

// A flat thin line (inside the clip) a run of pixels at a time, each run one store into the
// mask: pixel by pixel, a run's stores would wait on each other. Row r (0 to dy) starts at
// step ceil((r dx - dx / 2) / dy) from row 1 on, where the error (dx - dx / 2 - 1 at first,
// dy less each step) has run out r times: a slope gives every row's first step exactly.
// Step s of the line takes bit (s & 15) of the pattern: leftwards, the pixels of a run meet
// the pattern backwards. `Short`: no run is longer than LongestRun.
template <bool Solid, bool Short>
void FlatRuns(int x, int row, int sx, int rowStep, int dx, int dy, uint16_t pattern) {
  uint16_t backwards = pattern;
  if (!Solid && sx < 0) {
    backwards = 0;
    for (int b = 0; b < 16; ++b) backwards |= static_cast<uint16_t>((pattern >> b & 1) << (15 - b));
  }
  // The run of `run` pixels from `left` on, the line's pixels `done` on.
  const auto put = [&](int left, int run, int done) {
    if constexpr (Solid && Short) {
      uint8_t* const at = &PenMask[row + (left >> 3)];
      StoreWord(at, LoadWord(at) | Runs[left & 7][run]);
      return;
    }
    for (int from = left, pixels = run; pixels > 0;) {
      const int count = std::min(pixels, LongestRun);  // within one word from its byte
      uint64_t bits = Runs[from & 7][count];
      if constexpr (!Solid) {
        // The step of the run's leftmost pixel here, counting up rightwards or leftwards.
        const int step = done + (sx > 0 ? from - left : left + run - 1 - from);
        const uint64_t shown =
            sx > 0 ? PatternFrom(pattern, step) : PatternFrom(backwards, 15 - step);
        bits &= MirrorBytes(shown << (from & 7));
      }
      uint8_t* const at = &PenMask[row + (from >> 3)];
      StoreWord(at, LoadWord(at) | bits);
      from += count;
      pixels -= count;
    }
  };
  const bool rightwards = sx > 0;
  int done = 0;  // the first step of the row
  if (dy > 0) {
    // The next row's first step: ceil(a / dy) is floor((a + dy - 1) / dy).
    Slope next = StartSlope(0, false, dx - dx / 2 + dy - 1, dx, dy);
    for (int r = 0; r < dy; ++r, row += rowStep, next.Next()) {
      const int end = next.Pixel();
      put(rightwards ? x + done : x - end + 1, end - done, done);
      done = end;
    }
  }
  put(rightwards ? x + done : x - dx, dx + 1 - done, done);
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
  const int left = std::min(x1, x2) - reach, right = std::max(x1, x2) + reach;
  const int top = y1 - reach, bottom = y2 + reach;
  if (reach == 0 && left >= c.left && right <= c.right && top >= c.top && bottom <= c.bottom) {
    // A thin line inside the clip, the usual case: no pixel needs a test of its own.
    PenTouch(pen, left, top, right, bottom);
    Pen = pen;
    const int row = y * RowBytes, rowStep = sy * RowBytes;
    if (xMajor) {
      // A row holds dx / dy + 1 pixels at most (the first and the last fewer).
      const bool fits = dx < LongestRun * dy;
      const auto flat = pattern != 0xFFFF ? FlatRuns<false, false>
                        : fits            ? FlatRuns<true, true>
                                          : FlatRuns<true, false>;
      flat(x, row, sx, rowStep, dx, dy, pattern);
    } else if (pattern == 0xFFFF) {
      SteepLine<true>(x, row, sx, dx, dy, pattern);
    } else {
      SteepLine<false>(x, row, sx, dx, dy, pattern);
    }
    return;
  }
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
