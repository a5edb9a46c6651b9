#include "compare.h"

#include <algorithm>

#include "frontend/png.h"
#include "frontend/raster.h"
#include "render.h"

namespace qdrrip {

namespace fs = std::filesystem;

int CompareScenes(const std::vector<ComparePair>& pairs, uint16_t bezierDetail,
                  const std::string& diff, bool diffIsDirectory, std::FILE* out) {
  std::vector<double> shares;
  int status = 0;
  if (!diff.empty() && diffIsDirectory) {
    std::error_code ec;
    fs::create_directories(diff, ec);
  }
  for (const ComparePair& pair : pairs) {
    frontend::Image ours, shot;
    std::string error;
    if (!frontend::ReadPng(pair.shot, shot, &error)) {
      std::fprintf(stderr, "qdr-rip: %s: %s\n", pair.shot.c_str(), error.c_str());
      status = 1;
      continue;
    }
    RenderResult result = RenderScene(pair.scene, bezierDetail, ours);
    if (result.exitCode != 0 || ours.pixels.empty()) {
      std::fprintf(stderr, "qdr-rip: %s: the scene run ended with code %d\n", pair.scene.c_str(),
                   result.exitCode);
      status = 1;
      continue;
    }
    // The reader's own snapshots show graphics at 4:3 (640x480): compare at that size.
    if (shot.width == 640 && shot.height == 480 && ours.width == 640 && ours.height == 350)
      ours = frontend::DisplayAspect(ours);
    if (ours.width != shot.width || ours.height != shot.height) {
      std::fprintf(stderr, "qdr-rip: %s is %dx%d, the rendering %dx%d\n", pair.shot.c_str(),
                   shot.width, shot.height, ours.width, ours.height);
      status = 1;
      continue;
    }
    // Differences are shown in the screenshot's colour over a darkened copy of it.
    frontend::Image marks = shot;
    long agreeing = 0, total = static_cast<long>(ours.pixels.size());
    for (size_t k = 0; k < ours.pixels.size(); k++) {
      int a = NearestEgaColour(ours.pixels[k]);
      int b = NearestEgaColour(shot.pixels[k]);
      if (a == b) {
        agreeing++;
        uint32_t p = shot.pixels[k];
        marks.pixels[k] = 0xFF000000u | ((p >> 2) & 0x3F3F3F);
      } else {
        marks.pixels[k] = 0xFF000000u | EgaColours[a == 0 ? 15 : a];
      }
    }
    double share = 100.0 * agreeing / total;
    shares.push_back(share);
    std::fprintf(out, "%-14s %7.3f%%\n", pair.scene.filename().c_str(), share);
    if (!diff.empty()) {
      fs::path target =
          diffIsDirectory ? fs::path(diff) / (pair.scene.stem().string() + ".png") : fs::path(diff);
      if (!frontend::WritePng(target, marks, &error)) {
        std::fprintf(stderr, "qdr-rip: %s\n", error.c_str());
        status = 1;
      }
    }
  }
  if (shares.size() > 1) {
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    std::fprintf(out, "%zu scenes: median %.3f%%, lowest %.3f%%, highest %.3f%%\n", n, median,
                 sorted.front(), sorted.back());
  }
  return status;
}

}  // namespace qdrrip
