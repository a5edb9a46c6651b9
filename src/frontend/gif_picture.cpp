// A recording's pictures: their rows, how they compare, and where they differ.
#include "frontend/gif_picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "frontend/monitor.h"

namespace frontend::gif {
namespace {

using machine::video::State;

Palette PaletteOf(const State& state) {
  Palette palette;
  if (state.mode == machine::video::ModeVga256) {
    palette.count = 256;
    for (int i = 0; i < 256; ++i)
      palette.colours[i] = DacColour(state, static_cast<uint8_t>(i)) & 0xFFFFFF;
  } else {
    palette.count = 16;
    for (int i = 0; i < 16; ++i)
      palette.colours[i] = IndexColour(state, static_cast<uint8_t>(i)) & 0xFFFFFF;
  }
  return palette;
}

// Lines past mode 13h's memory show black: the palette's black, or its darkest colour.
uint8_t BlackIndex(const Palette& palette) {
  int best = 0, bestSum = 1 << 30;
  for (int i = 0; i < palette.count; ++i) {
    const uint32_t c = palette.colours[i];
    const int sum = static_cast<int>((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
    if (sum < bestSum) best = i, bestSum = sum;
  }
  return static_cast<uint8_t>(best);
}

// Where the first `n` bytes first differ (`n` when they do not), eight at a time.
size_t FirstDifference(const uint8_t* p, const uint8_t* q, size_t n) {
  size_t k = 0;
  for (uint64_t u, v; k + 8 <= n; k += 8) {
    std::memcpy(&u, p + k, 8);
    std::memcpy(&v, q + k, 8);
    if (u != v) break;
  }
  while (k < n && p[k] == q[k]) ++k;
  return k;
}

// One past where the first `n` bytes last differ (0 when they do not).
size_t LastDifference(const uint8_t* p, const uint8_t* q, size_t n) {
  size_t k = n;
  for (uint64_t u, v; k >= 8; k -= 8) {
    std::memcpy(&u, p + k - 8, 8);
    std::memcpy(&v, q + k - 8, 8);
    if (u != v) break;
  }
  while (k > 0 && p[k - 1] == q[k - 1]) --k;
  return k;
}

}  // namespace

uint64_t HashPixels(const uint8_t* pixels, size_t count) {
  // Four words at a time in four lanes, each word folded in by a multiply and a shift.
  constexpr uint64_t Odd = 0x9E3779B97F4A7C15u;
  const auto word = [pixels](size_t at) {
    uint64_t w;
    std::memcpy(&w, pixels + at, 8);
    return w;
  };
  const auto fold = [](uint64_t lane, uint64_t w) {
    lane = (lane ^ w) * Odd;
    return lane ^ lane >> 29;
  };
  uint64_t a = count, b = 1, c = 2, d = 3;
  size_t k = 0;
  for (; k + 32 <= count; k += 32) {
    a = fold(a, word(k));
    b = fold(b, word(k + 8));
    c = fold(c, word(k + 16));
    d = fold(d, word(k + 24));
  }
  for (; k + 8 <= count; k += 8) a = fold(a, word(k));
  uint64_t tail = 0;
  std::memcpy(&tail, pixels + k, count - k);
  return fold(fold(fold(fold(a, tail), b), c), d);
}

bool Indices::SameRow(int y, const Indices& other, int otherY) const {
  return Id(y) == other.Id(otherY) ||
         std::memcmp(Row(y), other.Row(otherY), static_cast<size_t>(width)) == 0;
}

std::shared_ptr<const Indices> Indices::Part(int top, int count) const {
  auto part = std::make_shared<Indices>();
  part->width = width;
  part->height = height;
  part->strips.resize(strips.size());
  for (int s = top / StripRows; s <= (top + count - 1) / StripRows; ++s)
    part->strips[s] = strips[s];
  return part;
}

bool Indices::Holds(const std::bitset<256>& indices) const {
  // Whole screens recoloured (a fade, another screen) show it at once; only a picture that
  // holds none is looked at all through, and what it holds kept.
  if (!used_) {
    std::array<bool, 256> wanted{};
    for (int i = 0; i < 256; ++i) wanted[i] = indices[i];
    for (int y = 0; y < height; ++y) {
      if (y > 0 && Id(y) == Id(y - 1)) continue;  // a raster line scaled to several rows
      const uint8_t* row = Row(y);
      for (int x = 0; x < width; ++x)
        if (wanted[row[x]]) return true;
    }
    std::array<bool, 256> seen{};
    for (int y = 0; y < height; ++y) {
      if (y > 0 && Id(y) == Id(y - 1)) continue;
      const uint8_t* row = Row(y);
      for (int x = 0; x < width; ++x) seen[row[x]] = true;
    }
    used_.emplace();
    for (int i = 0; i < 256; ++i) used_->set(i, seen[i]);
  }
  return (*used_ & indices).any();
}

bool Indices::PastMemory() const {
  return std::any_of(strips.begin(), strips.end(),
                     [](const StripPtr& strip) { return strip->pastMemory; });
}

Picture Colours(const State& state) {
  Picture picture;
  picture.palette = PaletteOf(state);
  picture.black = BlackIndex(picture.palette);
  return picture;
}

bool SameIndices(const Picture& a, const Picture& b) {
  const Indices& x = *a.indices;
  const Indices& y = *b.indices;
  if (&x == &y) return true;
  if (x.width != y.width || x.height != y.height) return false;
  for (int row = 0; row < x.height; ++row) {
    if (x.strips[row / StripRows] == y.strips[row / StripRows]) {
      row += StripRows - 1 - row % StripRows;
      continue;
    }
    if (!x.SameRow(row, y, row)) return false;
  }
  return true;
}

bool SameColours(const Picture& a, const Picture& b) {
  if (a.palette == b.palette) return true;
  if (a.palette.count != b.palette.count) return false;
  std::bitset<256> changed;
  for (int i = 0; i < a.palette.count; ++i)
    changed[i] = a.palette.colours[i] != b.palette.colours[i];
  return !a.indices->Holds(changed);
}

bool SamePicture(const Picture& a, const Picture& b) {
  return SameIndices(a, b) && SameColours(a, b);
}

Rect Changed(const Indices& a, const Indices& b) {
  const size_t width = static_cast<size_t>(a.width);
  int top = 0, bottom = a.height - 1;
  while (top < bottom && a.SameRow(top, b, top)) ++top;
  while (bottom > top && a.SameRow(bottom, b, bottom)) --bottom;
  size_t left = width, right = 0;  // right: one past the last difference
  for (int y = top; y <= bottom; ++y) {
    if (a.Id(y) == b.Id(y)) continue;
    if (y > top && a.Id(y) == a.Id(y - 1) && b.Id(y) == b.Id(y - 1)) continue;
    // Most rows differ only where rows before them did: a quick look outside first.
    const uint8_t* p = a.Row(y);
    const uint8_t* q = b.Row(y);
    if (left > 0 && std::memcmp(p, q, left) != 0) left = FirstDifference(p, q, left);
    if (right < width && std::memcmp(p + right, q + right, width - right) != 0)
      right = LastDifference(p + right, q + right, width - right) + right;
  }
  if (right <= left) return {0, 0, 1, 1};
  return {static_cast<int>(left), top, static_cast<int>(right - left), bottom - top + 1};
}

}  // namespace frontend::gif
