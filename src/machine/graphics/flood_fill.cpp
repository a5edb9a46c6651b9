// FloodFill: the 4-connected region around the seed that is not in the border colour, up
// to the edges of the clip area, painted in the fill pattern. The region is found on bit
// rows (64 pixels a word) with a span stack, then painted a plane byte at a time. Every
// row the region reaches has been looked at, so the painting needs nothing more.
#include <algorithm>
#include <bit>
#include <vector>

#include "machine/graphics/internal.h"
#include "machine/video.h"

namespace graphics {
namespace {

namespace video = machine::video;

constexpr int RowWords = ScreenWidth / 64;  // bit i of word w is pixel 64w + i
using BitRow = std::array<uint64_t, RowWords>;

std::array<BitRow, ScreenHeight> Passable, Filled;

struct Seed {
  int16_t x, y;
};
std::vector<Seed> Stack;

constexpr std::array<uint8_t, 256> MakeReverse() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int r = 0;
    for (int b = 0; b < 8; ++b) r |= ((i >> b) & 1) << (7 - b);
    table[i] = static_cast<uint8_t>(r);
  }
  return table;
}
constexpr std::array<uint8_t, 256> Reverse = MakeReverse();

uint64_t BitsFrom(int from) {
  return ~0ull << from;
}  // bits from..63
uint64_t BitsUpTo(int upTo) {
  return upTo >= 63 ? ~0ull : (2ull << upTo) - 1;
}  // 0..upTo

bool Test(const BitRow& row, int x) {
  return (row[x >> 6] >> (x & 63)) & 1;
}

// What a fill needs to know of the screen, worked out a row at a time and only for the rows
// the fill reaches: most fills cover a few rows of a large clip area.
struct RowSource {
  BitRow clipMask{};
  uint8_t invert[4];
  const uint8_t* planes[4];
  uint32_t generation = 0;
};
RowSource Source;
std::array<uint32_t, ScreenHeight> RowGeneration{};

void StartRows(const ClipRect& clip, uint8_t border) {
  for (int w = 0; w < RowWords; ++w) {
    const int first = std::max(clip.left - 64 * w, 0), last = std::min(clip.right - 64 * w, 63);
    Source.clipMask[w] = first <= last ? BitsFrom(first) & BitsUpTo(last) : 0;
  }
  for (int p = 0; p < 4; ++p) {
    Source.invert[p] = (border >> p & 1) ? 0x00 : 0xFF;
    Source.planes[p] = video::Plane(p);
  }
  if (++Source.generation == 0) {  // after 2^32 fills: forget every stamp
    RowGeneration.fill(0);
    Source.generation = 1;
  }
}

// Passable = not the border colour and inside the clip area; Filled starts empty.
void EnsureRow(int y) {
  if (RowGeneration[y] == Source.generation) return;
  RowGeneration[y] = Source.generation;
  const int row = y * RowBytes;
  for (int w = 0; w < RowWords; ++w) {
    uint64_t word = 0;
    if (Source.clipMask[w] != 0) {
      for (int k = 0; k < 8; ++k) {
        const int o = row + w * 8 + k;
        // A bit is border colour where every plane bit matches the border's.
        const uint8_t same = static_cast<uint8_t>(
            (Source.planes[0][o] ^ Source.invert[0]) & (Source.planes[1][o] ^ Source.invert[1]) &
            (Source.planes[2][o] ^ Source.invert[2]) & (Source.planes[3][o] ^ Source.invert[3]));
        word |= static_cast<uint64_t>(Reverse[static_cast<uint8_t>(~same)]) << (8 * k);
      }
    }
    Passable[y][w] = word & Source.clipMask[w];
    Filled[y][w] = 0;
  }
}

// First and last pixel of the run of `open` bits that holds x.
int RunStart(const BitRow& open, int x) {
  int w = x >> 6;
  uint64_t gaps = ~open[w] & BitsUpTo(x & 63);
  while (gaps == 0) {
    if (--w < 0) return 0;
    gaps = ~open[w];
  }
  return 64 * w + 63 - std::countl_zero(gaps) + 1;
}

int RunEnd(const BitRow& open, int x) {
  int w = x >> 6;
  uint64_t gaps = ~open[w] & BitsFrom(x & 63);
  while (gaps == 0) {
    if (++w >= RowWords) return ScreenWidth - 1;
    gaps = ~open[w];
  }
  return 64 * w + std::countr_zero(gaps) - 1;
}

void SetRange(BitRow& row, int left, int right) {
  for (int w = left >> 6; w <= right >> 6; ++w) {
    uint64_t mask = ~0ull;
    if (w == left >> 6) mask &= BitsFrom(left & 63);
    if (w == right >> 6) mask &= BitsUpTo(right & 63);
    row[w] |= mask;
  }
}

// Pushes one seed for every run of open pixels of row y that meets left..right.
void PushRuns(int y, int left, int right) {
  EnsureRow(y);
  for (int w = left >> 6; w <= right >> 6; ++w) {
    uint64_t bits = Passable[y][w] & ~Filled[y][w];
    if (w == left >> 6) bits &= BitsFrom(left & 63);
    if (w == right >> 6) bits &= BitsUpTo(right & 63);
    while (bits != 0) {
      const int t = std::countr_zero(bits);
      Stack.push_back({static_cast<int16_t>(64 * w + t), static_cast<int16_t>(y)});
      const int length = std::countr_one(bits >> t);
      bits = t + length >= 64 ? 0 : bits & BitsFrom(t + length);
    }
  }
}

}  // namespace

void FloodFill(int x, int y, uint16_t border) {
  if (!Ready()) return;
  const LibraryState& lib = Lib();
  const ClipRect clip = CurrentClip();
  const int sx = ClampCoord(x) + lib.viewLeft, sy = ClampCoord(y) + lib.viewTop;
  if (sx < clip.left || sx > clip.right || sy < clip.top || sy > clip.bottom) return;
  StartRows(clip, border & 15);
  EnsureRow(sy);
  if (!Test(Passable[sy], sx)) return;  // the seed is on the border

  int firstRow = sy, lastRow = sy;
  Stack.clear();
  Stack.push_back({static_cast<int16_t>(sx), static_cast<int16_t>(sy)});
  BitRow open;
  while (!Stack.empty()) {
    const Seed seed = Stack.back();
    Stack.pop_back();
    const int row = seed.y;
    for (int w = 0; w < RowWords; ++w) open[w] = Passable[row][w] & ~Filled[row][w];
    if (!Test(open, seed.x)) continue;
    const int left = RunStart(open, seed.x), right = RunEnd(open, seed.x);
    SetRange(Filled[row], left, right);
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
    if (row > clip.top) PushRuns(row - 1, left, right);
    if (row < clip.bottom) PushRuns(row + 1, left, right);
  }

  const FillPatternType& pattern = CurrentFillPattern();
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int w = 0; w < RowWords; ++w) {
      const uint64_t bits = Filled[row][w];
      if (bits == 0) continue;
      for (int k = 0; k < 8; ++k) {
        const uint8_t mask = Reverse[static_cast<uint8_t>(bits >> (8 * k))];
        if (mask != 0) PaintByte(row * RowBytes + w * 8 + k, mask, pattern[row & 7], lib.fillColor);
      }
    }
  }
}

}  // namespace graphics
