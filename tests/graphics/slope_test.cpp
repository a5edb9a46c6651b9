// The fixed-point slope that steps polygon edges and steep lines: exact on every row of the
// screen, at the extremes of what a 16-bit coordinate and a viewport can make.
#include "machine/graphics/slope.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace graphics_test {
namespace {

using graphics::Slope;
using graphics::StartSlope;

// x0 + floor((start + t * run) / height) (minus, leftwards) for the screen's 350 rows,
// against the slope; the first row that differs, or -1.
int FirstWrongRow(int x0, bool leftwards, int64_t start, int64_t run, int64_t height) {
  Slope slope = StartSlope(x0, leftwards, start, run, height);
  for (int t = 0; t < 350; ++t, slope.Next()) {
    const int64_t quotient = (start + t * run) / height;
    if (slope.Pixel() != (leftwards ? x0 - quotient : x0 + quotient)) return t;
  }
  return -1;
}

TEST(SlopeTest, EveryRowIsTheTruncatedQuotient) {
  // Heights and runs from one pixel to the longest edge a viewport and 16-bit points make
  // (65535 + 639 across, 65535 + 349 down), and where the quotient's fraction comes closest
  // to a whole number without reaching it; starts from the top of an edge and from far
  // above the clip.
  const std::vector<int64_t> heights = {1, 2, 3, 7, 349, 350, 351, 65535, 65884, 131071};
  const std::vector<int64_t> runs = {0, 1, 2, 3, 349, 639, 65534, 65535, 66174, 131071};
  for (const int64_t height : heights) {
    for (const int64_t run : runs) {
      for (const int64_t above : {int64_t{0}, int64_t{1}, height / 2, height - 350, height - 1}) {
        if (above < 0) continue;
        const int64_t start = above * run;
        for (const bool leftwards : {false, true}) {
          for (const int x0 : {-33000, -1, 0, 320, 639, 33500}) {
            ASSERT_EQ(FirstWrongRow(x0, leftwards, start, run, height), -1)
                << "height " << height << " run " << run << " start " << start << " x0 " << x0
                << (leftwards ? " leftwards" : "");
          }
        }
      }
    }
  }
}

TEST(SlopeTest, RandomEdgesAreExactOnEveryRow) {
  uint64_t seed = 22;
  const auto next = [&seed](int64_t range) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((seed >> 20) % static_cast<uint64_t>(range));
  };
  for (int c = 0; c < 20000; ++c) {
    const int64_t height = 1 + next(c % 2 ? 400 : 131071), run = next(c % 3 ? 700 : 131072);
    const int64_t start = next(height) * run;  // the clip's top within the edge
    const int x0 = static_cast<int>(next(67000)) - 33500;
    ASSERT_EQ(FirstWrongRow(x0, c % 4 < 2, start, run, height), -1)
        << "height " << height << " run " << run << " start " << start << " x0 " << x0;
  }
}

}  // namespace
}  // namespace graphics_test
