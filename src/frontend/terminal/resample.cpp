// Area resampling that picks the perceptually nearest covered colour.
#include "frontend/terminal/resample.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frontend/terminal/oklab.h"

namespace frontend::terminal {

// Maps each output pixel to a block of raster pixels and picks one of that block's own colours. A
// first pass sums the block's linear light and notes whether the colours differ; only then does a
// second pass list the distinct ones and compare each with the mean in OKLab. A target size of
// zero or less gives an empty picture, an empty raster an opaque black one.
Image ResampleImage(const Image& raster, int width, int height) {
  Image out;
  out.width = std::max(0, width);
  out.height = std::max(0, height);
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0xFF000000);
  if (raster.width <= 0 || raster.height <= 0) return out;

  // The OKLab value of each colour met, kept for the picture: screens have few colours.
  std::unordered_map<uint32_t, Lab> labs;
  std::vector<uint32_t> covered;
  for (int py = 0; py < out.height; ++py) {
    // The 64-bit product keeps large sizes from overflowing. Five rows shrunk to two give blocks
    // 0..2 and 2..5, end excluded, with no gap or overlap.
    const int y0 = static_cast<int>(int64_t{py} * raster.height / out.height);
    // When enlarging, both bounds can round to the same row; the block still takes one, so n below
    // is never 0.
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{py + 1} * raster.height / out.height));
    for (int px = 0; px < out.width; ++px) {
      const int x0 = static_cast<int>(int64_t{px} * raster.width / out.width);
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{px + 1} * raster.width / out.width));
      // Their light first, in a tight loop; most areas have one colour only.
      const uint32_t first = raster.At(x0, y0) & 0xFFFFFF;
      float r = 0, g = 0, b = 0;
      uint32_t mixed = 0;
      for (int y = y0; y < y1; ++y) {
        const uint32_t* row = &raster.pixels[static_cast<size_t>(y) * raster.width];
        for (int x = x0; x < x1; ++x) {
          const uint32_t c = row[x] & 0xFFFFFF;
          r += LinearLight[c >> 16];
          g += LinearLight[(c >> 8) & 0xFF];
          b += LinearLight[c & 0xFF];
          // Stays 0 only while every pixel equals the first, which lets single-colour blocks skip
          // the search.
          mixed |= c ^ first;
        }
      }
      uint32_t best = first;
      if (mixed) {
        covered.clear();
        for (int y = y0; y < y1; ++y) {
          const uint32_t* row = &raster.pixels[static_cast<size_t>(y) * raster.width];
          for (int x = x0; x < x1; ++x) {
            const uint32_t c = row[x] & 0xFFFFFF;
            if (std::find(covered.begin(), covered.end(), c) == covered.end()) covered.push_back(c);
          }
        }
        const float n = static_cast<float>((x1 - x0) * (y1 - y0));
        const Lab mean = OkLabOfLinear(r / n, g / n, b / n);
        float bestDistance = -1;
        for (uint32_t candidate : covered) {
          auto [known, added] = labs.try_emplace(candidate);
          if (added) known->second = OkLab(candidate);
          const float distance = Distance2(mean, known->second);
          // Strictly less, so on a tie the colour met first stays.
          if (bestDistance < 0 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
          }
        }
      }
      out.pixels[static_cast<size_t>(py) * out.width + px] = 0xFF000000 | best;
    }
  }
  return out;
}

}  // namespace frontend::terminal
