// sRGB to OKLab, with the sRGB curve as a table.
#include "frontend/terminal/oklab.h"

#include <array>
#include <cmath>

namespace frontend::terminal {
// Turns sRGB colours into OKLab: OkLab looks up each component's linear light in the table, and
// OkLabOfLinear does the matrix work. The table is computed during static initialisation, so
// initialisers of globals in other files must not rely on it.
const std::array<float, 256> LinearLight = [] {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) {
    const double c = i / 255.0;
    table[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return table;
}();

// White (1, 1, 1) makes all three cube roots about 1, so l comes out near 1 and a and b near 0.
Lab OkLabOfLinear(float r, float g, float b) {
  const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return Lab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
             1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
             0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Lab OkLab(uint32_t rgb) {
  return OkLabOfLinear(LinearLight[(rgb >> 16) & 0xFF], LinearLight[(rgb >> 8) & 0xFF],
                       LinearLight[rgb & 0xFF]);
}

}  // namespace frontend::terminal
