// FloodFill: the period library's seed fill. A seed's row is scanned right and left to
// the border colour or the clip edge and painted at once; then the row above and the row
// below are scanned over that span for new seeds. What the screen shows while the fill
// runs decides where it goes, so the rows are read into bit rows (64 pixels a word) the
// first time the fill reaches them and kept up to date as spans are painted.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "machine/graphics/internal.h"
#include "machine/video.h"

namespace graphics {
namespace {

namespace video = machine::video;

constexpr int RowWords = ScreenWidth / 64;  // bit i of word w is pixel 64w + i
using BitRow = std::array<uint64_t, RowWords>;
// The period library's seed stack: further pushes are dropped, which real scenes show
// as fills that stop short.
constexpr int MaxSeeds = 492;

// Open = not the border colour and inside the clip area; Shown = the pixel already shows
// what the fill would write there.
std::array<BitRow, ScreenHeight> Open, Shown;

struct Seed {
  int16_t x, y;
  int16_t fromLeft, fromRight;  // the span that pushed it, on row y - direction
  int8_t direction;             // the row it came from lies at y - direction; 0 for the first seed
};
std::array<Seed, MaxSeeds> Stack;
int StackSize = 0;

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

uint64_t RangeMask(int w, int left, int right) {
  uint64_t mask = ~0ull;
  if (w == left >> 6) mask &= BitsFrom(left & 63);
  if (w == right >> 6) mask &= BitsUpTo(right & 63);
  return mask;
}

// What the fill needs to know of the screen and of what it writes.
struct FillSource {
  BitRow clipMask{};
  BitRow seedable{};  // all but the clip area's first and last columns
  uint8_t borderInvert[4];
  const uint8_t* planes[4];
  uint64_t borderWords[4];    // borderInvert repeated across a word
  uint64_t fillInvert[8][4];  // per pattern row: the complement of what the fill writes
  uint8_t color, border;
  FillPatternType pattern;
  uint32_t generation = 0;
};
FillSource Source;
std::array<uint32_t, ScreenHeight> RowGeneration{}, BlankGeneration{};

// The plane byte the fill writes in plane p of a row with pattern byte `bits`.
uint8_t Written(int p, uint8_t bits) {
  return (Source.color >> p & 1) ? bits : 0;
}

void StartRows(const ClipRect& clip, uint8_t border) {
  for (int w = 0; w < RowWords; ++w) {
    const int first = std::max(clip.left - 64 * w, 0), last = std::min(clip.right - 64 * w, 63);
    Source.clipMask[w] = first <= last ? BitsFrom(first) & BitsUpTo(last) : 0;
    Source.seedable[w] = ~0ull;
  }
  Source.seedable[clip.left >> 6] &= ~(1ull << (clip.left & 63));
  Source.seedable[clip.right >> 6] &= ~(1ull << (clip.right & 63));
  Source.color = Lib().fillColor & 15;
  Source.border = border;
  Source.pattern = CurrentFillPattern();
  for (int p = 0; p < 4; ++p) {
    Source.borderInvert[p] = (border >> p & 1) ? 0x00 : 0xFF;
    Source.planes[p] = video::Plane(p);
  }
  for (int p = 0; p < 4; ++p) {
    Source.borderWords[p] = Repeat(Source.borderInvert[p]);
    for (int r = 0; r < 8; ++r) {
      Source.fillInvert[r][p] = Repeat(static_cast<uint8_t>(~Written(p, Source.pattern[r])));
    }
  }
  if (++Source.generation == 0) {  // after 2^32 fills: forget every stamp
    RowGeneration.fill(0);
    BlankGeneration.fill(0);
    Source.generation = 1;
  }
}

// Two words of a bit row or of a plane row, worked on at once (SSE2 or NEON where there is
// one; the compiler's vector extension).
using Pair = uint64_t __attribute__((vector_size(16)));
static_assert(RowWords % 2 == 0);

Pair LoadPair(const uint8_t* at) {
  if constexpr (std::endian::native == std::endian::little) {
    Pair v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  return Pair{LoadWord(at), LoadWord(at + 8)};
}

// Most words of a row are all of one kind (no border, nothing painted yet), and those need
// no mirroring.
Pair Mirror(Pair v) {
  const uint64_t any = v[0] | v[1], all = v[0] & v[1];
  return any == 0 || all == ~0ull ? v : MirrorBytes(v);
}

// Reads row y into Open and Shown, two words of every plane (128 pixels) at a time.
void EnsureRow(int y) {
  if (RowGeneration[y] == Source.generation) return;
  RowGeneration[y] = Source.generation;
  const uint8_t* at[4];
  for (int p = 0; p < 4; ++p) at[p] = Source.planes[p] + y * RowBytes;
  const uint64_t* fillInvert = Source.fillInvert[y & 7];
  for (int w = 0; w < RowWords; w += 2) {
    // A pixel has a colour where every plane bit matches the colour's.
    Pair border = ~Pair{}, same = ~Pair{};
    for (int p = 0; p < 4; ++p) {
      const Pair planeBits = LoadPair(at[p] + 8 * w);
      border &= planeBits ^ Source.borderWords[p];
      same &= planeBits ^ fillInvert[p];
    }
    Pair clip;
    std::memcpy(&clip, &Source.clipMask[w], sizeof clip);
    const Pair open = Mirror(~border) & clip;
    const Pair shown = Mirror(same) & reinterpret_cast<Pair>(clip != 0);  // none off the clip
    // Stored as words, as they are read: a load of half a vector store waits for it.
    Open[y][w] = open[0];
    Open[y][w + 1] = open[1];
    Shown[y][w] = shown[0];
    Shown[y][w + 1] = shown[1];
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

// The span now shows the fill; where the fill writes the border colour it is border.
void MarkPainted(int y, int left, int right) {
  const uint8_t bits = Source.pattern[y & 7];
  const uint64_t set = static_cast<uint64_t>(Reverse[bits]) * 0x0101010101010101ull;
  const uint64_t writesBorder =
      (Source.color == Source.border ? set : 0) | (Source.border == 0 ? ~set : 0);
  for (int w = left >> 6; w <= right >> 6; ++w) Shown[y][w] |= RangeMask(w, left, right);
  if (writesBorder == 0) return;  // the usual case: the fill is not in the border colour
  for (int w = left >> 6; w <= right >> 6; ++w)
    Open[y][w] &= ~(RangeMask(w, left, right) & writesBorder);
}

// Where the fill leaves no mark, on row y: every pixel there looks painted.
bool Blank(int y) {
  return Source.color == 0 || Source.pattern[y & 7] == 0;
}

// One seed for every run of row y within left..right that is open, shows no fill yet
// (unless the fill leaves no mark), and is not on the clip area's first or last column.
void PushSeeds(int y, int left, int right, int8_t direction, int fromLeft, int fromRight) {
  EnsureRow(y);
  const uint64_t* open = Open[y].data();
  const uint64_t* shown = Shown[y].data();
  // Where the fill leaves no mark every pixel looks painted: the direction alone ends it.
  const uint64_t anyShown = Blank(y) ? ~0ull : 0;
  uint64_t previous = 0;  // the bits of the word before
  const auto scan = [&](int w, uint64_t range) {
    const uint64_t bits = open[w] & (~shown[w] | anyShown) & Source.seedable[w] & range;
    uint64_t starts = bits & ~(bits << 1 | previous >> 63);  // a run's first pixel
    previous = bits;
    for (; starts != 0; starts &= starts - 1) {
      if (StackSize < MaxSeeds) {
        Stack[StackSize++] = {static_cast<int16_t>(64 * w + std::countr_zero(starts)),
                              static_cast<int16_t>(y), static_cast<int16_t>(fromLeft),
                              static_cast<int16_t>(fromRight), direction};
      }
    }
  };
  const int first = left >> 6, last = right >> 6;
  if (first == last) return scan(first, BitsFrom(left & 63) & BitsUpTo(right & 63));
  scan(first, BitsFrom(left & 63));
  for (int w = first + 1; w < last; ++w) scan(w, ~0ull);
  scan(last, BitsUpTo(right & 63));
}

// PushSeeds on the row a span came from: the span that pushed it is painted and shows the
// fill, so (unless the fill leaves no mark on that row) only the parts of left..right beyond
// it can hold seeds. Seeds come out in the same order as from a scan of all of left..right.
void PushSeedsBack(int y, int left, int right, int8_t direction, const Seed& from) {
  if (Blank(y)) return PushSeeds(y, left, right, direction, left, right);
  if (left < from.fromLeft) PushSeeds(y, left, from.fromLeft - 1, direction, left, right);
  if (right > from.fromRight) PushSeeds(y, from.fromRight + 1, right, direction, left, right);
}

// Spans of rows where the fill leaves no mark, with the direction they were reached in,
// already painted in this fill. Such a row always seeds again (every pixel looks painted), so
// a region that splits and joins around obstacles is painted over and over, several times as
// often at every join: three rows of dots took seconds, six would take hours. Painting one
// again changes nothing, but its seeds take room on the stack that others then lack, so the
// repeats are followed as they come up to a budget, and past it passed over: the fill ends.
// The budget is the graphics session's, shared by all its fills: a scene of many such fills
// would otherwise take seconds again (no real art repeats a single span).
std::array<std::vector<uint32_t>, ScreenHeight> BlankSpans;
constexpr int RepeatBudget = 1 << 16;

// Whether to pass over this span: it was painted before and the repeats are used up.
bool PassOver(int y, int left, int right, int8_t direction) {
  std::vector<uint32_t>& spans = BlankSpans[y];
  if (BlankGeneration[y] != Source.generation) {
    BlankGeneration[y] = Source.generation;
    spans.clear();
  }
  const uint32_t key = static_cast<uint32_t>(left | right << 10 | (direction + 1) << 20);
  if (std::find(spans.begin(), spans.end(), key) == spans.end()) {
    spans.push_back(key);
    return false;
  }
  int& repeats = Lib().fillRepeats;
  if (repeats == RepeatBudget) return true;
  ++repeats;
  return false;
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
  if (!Test(Open[sy], sx)) return;  // the seed is on the border

  StackSize = 0;
  Stack[StackSize++] = {static_cast<int16_t>(sx), static_cast<int16_t>(sy), 0, 0, 0};
  while (StackSize > 0) {
    const Seed seed = Stack[--StackSize];
    const int row = seed.y;
    if (!Test(Open[row], seed.x)) continue;  // painted over in the border colour since
    const int left = RunStart(Open[row], seed.x), right = RunEnd(Open[row], seed.x);
    if (Blank(row) && PassOver(row, left, right, seed.direction)) continue;
    PaintSpan(row, left, right, Source.pattern[row & 7], Source.color);  // inside the clip
    MarkPainted(row, left, right);
    // Where the fill leaves no mark, a seed could not tell a painted row from an unpainted
    // one: it goes on only away from where it came from.
    const bool blank = Source.color == 0 || Source.pattern[row & 7] == 0;
    if (row > clip.top && !(blank && seed.direction > 0)) {
      if (seed.direction > 0)
        PushSeedsBack(row - 1, left, right, -1, seed);
      else
        PushSeeds(row - 1, left, right, -1, left, right);
    }
    if (row < clip.bottom && !(blank && seed.direction < 0)) {
      if (seed.direction < 0)
        PushSeedsBack(row + 1, left, right, 1, seed);
      else
        PushSeeds(row + 1, left, right, 1, left, right);
    }
  }
}

}  // namespace graphics
