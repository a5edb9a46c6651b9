// The terminal's table of each font's vertical metrics by size, and of the characters that
// reach below the baseline: what it centres button labels by.
#pragma once

#include <cstdint>
#include <string_view>

namespace ripterm {

// Scan lines from the top of the text cell to the top of the capitals, the crest of the
// small letters, the baseline and the lowest pixel.
struct FontMetric {
  int top, bow, base, drop;
};

// Fonts 0..10 at sizes 1..10 (a size out of range counts as the nearest one).
FontMetric MetricOf(int font, int size);

// Whether the text holds a character with a part below the baseline.
bool HasDescender(std::string_view text);

}  // namespace ripterm
