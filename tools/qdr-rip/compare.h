// Compares renderings with screenshots of the same scenes, pixel by pixel in EGA colours.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qdrrip {

struct ComparePair {
  std::filesystem::path scene, shot;
};

// Prints each scene's share of agreeing pixels and, for several, the median. `diff` names a
// PNG (one pair) or a directory (several) for images of the disagreeing pixels.
int CompareScenes(const std::vector<ComparePair>& pairs, uint16_t bezierDetail,
                  const std::string& diff, bool diffIsDirectory, std::FILE* out);

}  // namespace qdrrip
