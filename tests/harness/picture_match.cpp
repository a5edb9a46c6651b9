// A picture's place from its non-black extent, its likeness by block means.
#include "harness/picture_match.h"

#include <algorithm>
#include <cmath>

namespace harness {

PictureMatch FindPicture(const frontend::Image& shot, ScreenRect within,
                         const frontend::Image& expected) {
  PictureMatch match;
  const ScreenRect seen = NonBlackBox(shot, within, 16, 24);
  const ScreenRect want = NonBlackBox(expected, {0, 0, expected.width, expected.height}, 16, 1);
  if (seen.width < 64 || seen.height < 64 || want.width == 0) return match;
  const double sx = double(seen.width) / want.width, sy = double(seen.height) / want.height;
  match.width = expected.width * sx;
  match.height = expected.height * sy;
  match.x = seen.x - want.x * sx;
  match.y = seen.y - want.y * sy;
  constexpr int Block = 8;
  int same = 0, all = 0;
  for (int by = 0; by + Block <= int(match.height); by += Block) {
    for (int bx = 0; bx + Block <= int(match.width); bx += Block) {
      double got[3] = {}, exp[3] = {};
      for (int y = by; y < by + Block; ++y) {
        for (int x = bx; x < bx + Block; ++x) {
          const int sxp = int(match.x) + x, syp = int(match.y) + y;
          const uint32_t a =
              sxp >= 0 && syp >= 0 && sxp < shot.width && syp < shot.height ? shot.At(sxp, syp) : 0;
          const uint32_t b = expected.At(std::min(expected.width - 1, int(x / sx)),
                                         std::min(expected.height - 1, int(y / sy)));
          for (int c = 0; c < 3; ++c) {
            got[c] += (a >> (16 - 8 * c)) & 0xFF;
            exp[c] += (b >> (16 - 8 * c)) & 0xFF;
          }
        }
      }
      double most = 0;
      for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(got[c] - exp[c]) / (Block * Block));
      same += most <= 32;
      ++all;
    }
  }
  match.agreement = all ? double(same) / all : 0;
  return match;
}

}  // namespace harness
