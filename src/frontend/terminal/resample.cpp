// Area resampling that picks the perceptually nearest covered colour.
#include "frontend/terminal/resample.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "frontend/terminal/oklab.h"

namespace frontend::terminal {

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
    const int y0 = static_cast<int>(int64_t{py} * raster.height / out.height);
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{py + 1} * raster.height / out.height));
    for (int px = 0; px < out.width; ++px) {
      const int x0 = static_cast<int>(int64_t{px} * raster.width / out.width);
      const int x1 =
          std::max(x0 + 1, static_cast<int>(int64_t{px + 1} * raster.width / out.width));
      float r = 0, g = 0, b = 0;
      covered.clear();
      uint32_t last = 0;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          const uint32_t c = raster.At(x, y) | 0xFF000000;
          r += LinearLight(static_cast<uint8_t>(c >> 16));
          g += LinearLight(static_cast<uint8_t>(c >> 8));
          b += LinearLight(static_cast<uint8_t>(c));
          if (c == last) continue;
          last = c;
          if (std::find(covered.begin(), covered.end(), c) == covered.end()) covered.push_back(c);
        }
      }
      uint32_t best = covered[0];
      if (covered.size() > 1) {
        const float n = static_cast<float>((x1 - x0) * (y1 - y0));
        const Lab mean = OkLabOfLinear(r / n, g / n, b / n);
        float bestDistance = -1;
        for (uint32_t candidate : covered) {
          auto [known, added] = labs.try_emplace(candidate);
          if (added) known->second = OkLab(candidate);
          const float distance = Distance2(mean, known->second);
          if (bestDistance < 0 || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
          }
        }
      }
      out.pixels[static_cast<size_t>(py) * out.width + px] = best;
    }
  }
  return out;
}

}  // namespace frontend::terminal
