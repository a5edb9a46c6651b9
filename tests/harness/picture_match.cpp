// A picture's place from its non-black extent and the brightness of its lines, its likeness
// by block means.
#include "harness/picture_match.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace harness {
namespace {

double Brightness(uint32_t c) {
  return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
}

// The mean brightness of each line (rows, or columns when `across`) of `image` over the
// span [from, to) of the other direction.
std::vector<double> Profile(const frontend::Image& image, bool across, int from, int to) {
  const int lines = across ? image.width : image.height;
  const int other = across ? image.height : image.width;
  from = std::clamp(from, 0, other);
  to = std::clamp(to, from, other);
  std::vector<double> profile(lines, 0);
  for (int line = 0; line < lines; ++line) {
    for (int at = from; at < to; ++at)
      profile[line] += Brightness(across ? image.At(line, at) : image.At(at, line));
    if (to > from) profile[line] /= to - from;
  }
  return profile;
}

// Refines the start and length of the picture along one direction: those near the first
// guess at which the shot's profile best follows the expected picture's (drawn from it by
// linear interpolation), to a quarter of a pixel.
void Refine(const std::vector<double>& shot, const std::vector<double>& want, double& start,
            double& length) {
  const auto wanted = [&](double at) {
    const double clamped = std::clamp(at, 0.0, double(want.size() - 1));
    const int below = int(clamped);
    const int above = std::min(below + 1, int(want.size()) - 1);
    return want[below] + (want[above] - want[below]) * (clamped - below);
  };
  double bestStart = start, bestLength = length, bestError = -1;
  const auto tryAt = [&](double s, double l) {
    double error = 0;
    int count = 0;
    for (int line = std::max(0, int(std::ceil(s))); line < std::min(int(shot.size()), int(s + l));
         ++line) {
      const double d = shot[line] - wanted((line + 0.5 - s) * want.size() / l - 0.5);
      error += d * d;
      ++count;
    }
    if (count == 0) return;
    error /= count;
    if (bestError < 0 || error < bestError) {
      bestError = error;
      bestStart = s;
      bestLength = l;
    }
  };
  // Whole pixels within six of the guess, then quarters within one of the best.
  for (double s = start - 6; s <= start + 6; s += 1) {
    for (double l = length - 6; l <= length + 6; l += 1) tryAt(s, l);
  }
  const double wholeStart = bestStart, wholeLength = bestLength;
  for (double s = wholeStart - 1; s <= wholeStart + 1; s += 0.25) {
    for (double l = wholeLength - 1; l <= wholeLength + 1; l += 0.25) tryAt(s, l);
  }
  start = bestStart;
  length = bestLength;
}

}  // namespace

PictureMatch FindPicture(const frontend::Image& shot, ScreenRect within,
                         const frontend::Image& expected) {
  PictureMatch match;
  const ScreenRect seen = NonBlackBox(shot, within, 16, 24);
  const ScreenRect want = NonBlackBox(expected, {0, 0, expected.width, expected.height}, 16, 1);
  if (seen.width < 64 || seen.height < 64 || want.width == 0) return match;
  // A first guess from the extents, which soft or dark edges make a few pixels off; then
  // each direction as its lines' brightness has it.
  match.width = expected.width * double(seen.width) / want.width;
  match.height = expected.height * double(seen.height) / want.height;
  match.x = seen.x - want.x * double(seen.width) / want.width;
  match.y = seen.y - want.y * double(seen.height) / want.height;
  Refine(Profile(shot, false, int(match.x), int(match.x + match.width)),
         Profile(expected, false, 0, expected.width), match.y, match.height);
  Refine(Profile(shot, true, int(match.y), int(match.y + match.height)),
         Profile(expected, true, 0, expected.height), match.x, match.width);
  const double sx = match.width / expected.width, sy = match.height / expected.height;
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
