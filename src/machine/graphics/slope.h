// Exact pixel positions along a straight edge or line, a row at a time in fixed point.
#pragma once

#include <cstdint>

namespace graphics {

// x0 + floor((start + t * run) / height) on the t-th row (x0 - ... leftwards), for
// 0 <= start, 0 <= run < 2^17 and 0 < height < 2^17: stepped in 32.32 fixed point with the
// quotient's fraction rounded up. That runs ahead of the true quotient by less than 2^-32 a
// row, under 2^-23 over the screen's 350 rows, while the true quotient's fraction is a whole
// number of 1/height, so at least 2^-17 short of the next whole number: the whole part, the
// pixel, is exact on every row. A row costs one addition.
struct Slope {
  int64_t at;    // the pixel in the upper 32 bits
  int64_t step;  // added each row

  int Pixel() const { return static_cast<int>(at >> 32); }
  void Next() { at += step; }
};

inline Slope StartSlope(int x0, bool leftwards, int64_t start, int64_t run, int64_t height) {
  constexpr int64_t One = int64_t{1} << 32;
  const int64_t whole = start / height, part = ((start % height << 32) + height - 1) / height;
  const int64_t step = ((run << 32) + height - 1) / height;
  if (!leftwards) return {(x0 + whole) * One + part, step};
  // Leftwards, the fraction counts down from just under the next whole number.
  return {(x0 - whole) * One + (One - 1 - part), -step};
}

}  // namespace graphics
