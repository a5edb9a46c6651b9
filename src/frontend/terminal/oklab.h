// Colours in OKLab, a perceptual colour space: equal distances there look about equally
// different, which RGB distances do not (a dark purple is nearer grey than purple in RGB).
#pragma once

#include <array>
#include <cstdint>

namespace frontend::terminal {

struct Lab {
  float l = 0, a = 0, b = 0;
};

// Each sRGB component value (0..255) as linear light (0..1).
extern const std::array<float, 256> LinearLight;

// A colour given as linear light, or as 0xRRGGBB (any higher byte is ignored).
Lab OkLabOfLinear(float r, float g, float b);
Lab OkLab(uint32_t rgb);

// The squared distance between two colours, for comparisons.
inline float Distance2(const Lab& x, const Lab& y) {
  const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}

}  // namespace frontend::terminal
