// Compares renderings with screenshots of the same scenes, pixel by pixel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render.h"

namespace qdrrip {

struct ComparePair {
  std::filesystem::path scene, shot;
  std::string sceneBytes, shotBytes;  // the two files as read
};

struct CompareOptions {
  RenderOptions render;
  // Pixels agree when both map to the same one of the 16 default colours, instead of
  // having the same colour; that mapping hides palette errors.
  bool nearest = false;
  std::string diff;  // a PNG (one pair) or a directory (several) for the disagreeing pixels
  bool diffIsDirectory = false;
};

// Share of pixels that agree, in percent; the images are of the same size.
double Agreement(const frontend::Image& ours, const frontend::Image& shot, bool nearest,
                 frontend::Image* marks);

// Prints each scene's share of agreeing pixels and, for several, the median, the mean and
// the worst scenes.
int CompareScenes(const std::vector<ComparePair>& pairs, const CompareOptions& options,
                  std::FILE* out);

}  // namespace qdrrip
