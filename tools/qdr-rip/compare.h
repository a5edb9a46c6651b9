// Compares renderings with screenshots of the same scenes, pixel by pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render.h"
#include "trace.h"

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
  // Lists the fills whose region differs from the screenshot's by more than half.
  bool leaks = false;
};

// A fill of a traced scene and the region it paints in the screenshot and in our rendering,
// as it started (`ours`) and in the finished picture (`oursFinished`, read as the
// screenshot's is): the finished one agrees when what was drawn later hides the fill alike.
struct FillRegions {
  int command, x, y;
  long ours, oursFinished, theirs;  // pixels
  long common, commonFinished;      // in both ours (or oursFinished) and theirs
  // More than half of the pixels in either region are in only one of them.
  static bool Apart(long a, long b, long both) { return 2 * both < a + b - both; }
  bool Differs() const {
    return Apart(ours, theirs, common) && Apart(oursFinished, theirs, commonFinished);
  }
  // A leak: more than twice the screenshot's region, either way.
  bool Leaks() const { return std::min(ours, oursFinished) > 2 * theirs; }
};

// Share of pixels that agree, in percent; the images are of the same size.
double Agreement(const frontend::Image& ours, const frontend::Image& shot, bool nearest,
                 frontend::Image* marks);

// Every fill of the traced scene, measured against the screenshot.
std::vector<FillRegions> MeasureFills(const SceneTrace& trace, const frontend::Image& shot);

// Prints each scene's share of agreeing pixels and, for several, the median, the mean and
// the worst scenes.
int CompareScenes(const std::vector<ComparePair>& pairs, const CompareOptions& options,
                  std::FILE* out);

}  // namespace qdrrip
