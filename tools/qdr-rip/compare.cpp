// qdr-rip compare: agreement of renderings with screenshots, and images of the differences.
#include "compare.h"

#include <algorithm>
#include <numeric>

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "machine/host/printable.h"

namespace qdrrip {

namespace fs = std::filesystem;

namespace {

constexpr size_t WorstShown = 5;

void PrintSummary(std::vector<std::pair<double, std::string>> shares, std::FILE* out) {
  std::sort(shares.begin(), shares.end());
  const size_t n = shares.size();
  const double median =
      n % 2 ? shares[n / 2].first : (shares[n / 2 - 1].first + shares[n / 2].first) / 2;
  const double mean = std::accumulate(shares.begin(), shares.end(), 0.0,
                                      [](double sum, const auto& s) { return sum + s.first; }) /
                      static_cast<double>(n);
  std::fprintf(out, "%zu scenes: median %.3f%%, mean %.3f%%, highest %.3f%%\n", n, median, mean,
               shares.back().first);
  std::fprintf(out, "worst:");
  for (size_t k = 0; k < std::min(n, WorstShown); k++)
    std::fprintf(out, " %s %.3f%%", shares[k].second.c_str(), shares[k].first);
  std::fprintf(out, "\n");
}

}  // namespace

double Agreement(const frontend::Image& ours, const frontend::Image& shot, bool nearest,
                 frontend::Image* marks) {
  if (marks != nullptr) *marks = shot;
  long agreeing = 0;
  const long total = static_cast<long>(ours.pixels.size());
  for (size_t k = 0; k < ours.pixels.size(); k++) {
    const uint32_t a = ours.pixels[k] & 0xFFFFFF, b = shot.pixels[k] & 0xFFFFFF;
    const bool same = nearest ? NearestEgaColour(a) == NearestEgaColour(b) : a == b;
    if (same) agreeing++;
    // Differences are shown in our colour over a darkened copy of the screenshot.
    if (marks != nullptr)
      marks->pixels[k] = 0xFF000000u | (same ? (b >> 2) & 0x3F3F3F : (a == 0 ? 0xFFFFFF : a));
  }
  return total == 0 ? 0 : 100.0 * agreeing / total;
}

int CompareScenes(const std::vector<ComparePair>& pairs, const CompareOptions& options,
                  std::FILE* out) {
  std::vector<std::pair<double, std::string>> shares;
  int status = 0;
  if (!options.diff.empty() && options.diffIsDirectory) {
    std::error_code ec;
    fs::create_directories(options.diff, ec);
  }
  const auto say = [](const std::string& message) {
    std::fprintf(stderr, "qdr-rip: %s\n", machine::host::Printable(message).c_str());
  };
  for (const ComparePair& pair : pairs) {
    frontend::Image ours;
    machine::Loaded<frontend::Image> decoded = frontend::DecodePng(pair.shotBytes);
    if (!decoded) {
      say(pair.shot.string() + ": " + decoded.error);
      status = 1;
      continue;
    }
    const frontend::Image& shot = *decoded;
    std::string error;
    RenderResult result = RenderScene(pair.sceneBytes, options.render, ours);
    if (result.exitCode != 0 || ours.pixels.empty()) {
      say(pair.scene.string() + ": the scene run ended with code " +
          std::to_string(result.exitCode));
      status = 1;
      continue;
    }
    // The reader's own snapshots show graphics at 4:3 (640x480): compare at that size.
    if (shot.width == 640 && shot.height == 480 && ours.width == 640 && ours.height == 350)
      ours = frontend::DisplayAspect(ours);
    if (ours.width != shot.width || ours.height != shot.height) {
      say(pair.shot.string() + " is " + std::to_string(shot.width) + "x" +
          std::to_string(shot.height) + ", the rendering " + std::to_string(ours.width) + "x" +
          std::to_string(ours.height));
      status = 1;
      continue;
    }
    frontend::Image marks;
    const double share =
        Agreement(ours, shot, options.nearest, options.diff.empty() ? nullptr : &marks);
    const std::string name = machine::host::Printable(pair.scene.filename().string());
    shares.push_back({share, name});
    std::fprintf(out, "%-14s %7.3f%%\n", name.c_str(), share);
    if (!options.diff.empty()) {
      fs::path target = options.diffIsDirectory
                            ? fs::path(options.diff) / (pair.scene.stem().string() + ".png")
                            : fs::path(options.diff);
      if (!frontend::WritePng(target, marks, &error)) {
        say(error);
        status = 1;
      }
    }
  }
  if (shares.size() > 1) PrintSummary(std::move(shares), out);
  return status;
}

}  // namespace qdrrip
