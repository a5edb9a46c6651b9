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

// Scores each rendering against its screenshot by the share of equal pixels, and on request writes
// difference images and reports fills that spread too far. CompareScenes decodes the screenshot,
// draws or traces the scene, brings both to one size and hands them to Agreement; traced scenes
// then also go through MeasureFills and ReportFills. A pair that fails is reported and skipped, so
// the others still count towards the summary.
constexpr size_t WorstShown = 5;

// `shares` must not be empty, because the median and the highest value index into it. It is taken
// by value, so sorting leaves the caller's order alone.
void PrintSummary(std::vector<std::pair<double, std::string>> shares, std::FILE* out) {
  // Ascending order puts the lowest agreement first, which is what the worst list prints; equal
  // shares are ordered by name.
  std::sort(shares.begin(), shares.end());
  const size_t n = shares.size();
  // An even count has no middle element: with four shares, elements 1 and 2 are averaged.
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

// The fills listed for one scene; returns how many leak.
int ReportFills(const std::vector<FillRegions>& fills, std::FILE* out) {
  int leaks = 0;
  for (const FillRegions& f : fills) {
    // Counted before the filter below, so the total does not depend on which fills are listed.
    leaks += f.Leaks();
    if (!f.Differs()) continue;
    std::fprintf(out,
                 "  fill at command %d (%d,%d): %ld px (%ld in the finished picture), the "
                 "screenshot's %ld px, %ld in common%s\n",
                 f.command, f.x, f.y, f.ours, f.oursFinished, f.theirs, f.common,
                 f.Leaks() ? ": leaks" : "");
  }
  return leaks;
}

}  // namespace

// The screenshot must have the traced picture's size, because pixel indices from one are used in
// the other; CompareScenes checks this before the call.
std::vector<FillRegions> MeasureFills(const SceneTrace& trace, const frontend::Image& shot) {
  std::vector<FillRegions> fills;
  for (const TraceEvent& event : trace.events) {
    if (!event.fill) continue;
    const TracedFill& f = *event.fill;
    const std::vector<int32_t> theirs = FillRegion(trace, f, shot.pixels);
    const std::vector<int32_t> finished = FillRegion(trace, f, trace.image.pixels);
    // A flag for each pixel makes the overlap a lookup per index instead of a search through
    // `finished`.
    std::vector<uint8_t> inFinished(shot.pixels.size(), 0);
    for (const int32_t i : finished) inFinished[i] = 1;
    long common = 0, commonFinished = 0;
    for (const int32_t i : theirs) {
      common += f.region[i];
      commonFinished += inFinished[i];
    }
    fills.push_back({event.command, f.x, f.y, f.regionSize, static_cast<long>(finished.size()),
                     static_cast<long>(theirs.size()), common, commonFinished});
  }
  return fills;
}

double Agreement(const frontend::Image& ours, const frontend::Image& shot, bool nearest,
                 frontend::Image* marks) {
  // The copy gives `marks` its size; every pixel is then replaced below. Agreeing pixels drop to a
  // quarter of their brightness, 0xFFFFFF becoming 0x3F3F3F, where the mask removes bits shifted
  // in from the neighbouring channel. Where we drew black, a difference is marked white, as black
  // would not show.
  if (marks != nullptr) *marks = shot;
  long agreeing = 0;
  const long total = static_cast<long>(ours.pixels.size());
  for (size_t k = 0; k < ours.pixels.size(); k++) {
    // The top byte is masked off, so only the three colour channels are compared.
    const uint32_t a = ours.pixels[k] & 0xFFFFFF, b = shot.pixels[k] & 0xFFFFFF;
    const bool same = nearest ? NearestEgaColour(a) == NearestEgaColour(b) : a == b;
    if (same) agreeing++;
    // Differences are shown in our colour over a darkened copy of the screenshot.
    if (marks != nullptr)
      marks->pixels[k] = 0xFF000000u | (same ? (b >> 2) & 0x3F3F3F : (a == 0 ? 0xFFFFFF : a));
  }
  // An empty picture scores 0 instead of dividing by zero.
  return total == 0 ? 0 : 100.0 * agreeing / total;
}

int CompareScenes(const std::vector<ComparePair>& pairs, const CompareOptions& options,
                  std::FILE* out) {
  std::vector<std::pair<double, std::string>> shares;
  int status = 0, leakCount = 0;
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
    SceneTrace trace;
    if (options.leaks) {
      // The trace supplies the picture as well, so `options.render` plays no part on this path.
      if (!TraceScene(pair.sceneBytes, trace, error)) {
        say(pair.scene.string() + ": " + error);
        status = 1;
        continue;
      }
      ours = trace.image;
    } else {
      RenderResult result = RenderScene(pair.sceneBytes, options.render, ours);
      if (result.exitCode != 0 || ours.pixels.empty()) {
        say(pair.scene.string() + ": the scene run ended with code " +
            std::to_string(result.exitCode));
        status = 1;
        continue;
      }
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
    // Fill regions are measured at the trace's own size. A screenshot of another size still gets
    // its share, but no fill lines.
    if (options.leaks && shot.width == TraceWidth && shot.height == TraceHeight) {
      const int leaks = ReportFills(MeasureFills(trace, shot), out);
      if (leaks) std::fprintf(out, leaks == 1 ? "  %d fill leaks\n" : "  %d fills leak\n", leaks);
      leakCount += leaks;
    }
    if (!options.diff.empty()) {
      // With several pairs each image is named after its scene: A.RIP becomes A.png in the
      // directory.
      fs::path target = options.diffIsDirectory
                            ? fs::path(options.diff) / (pair.scene.stem().string() + ".png")
                            : fs::path(options.diff);
      if (!frontend::WritePng(target, marks, &error)) {
        say(error);
        status = 1;
      }
    }
  }
  // A single share is its own summary, and PrintSummary could not take an empty list.
  if (shares.size() <= 1) return status;
  PrintSummary(std::move(shares), out);
  if (options.leaks)
    std::fprintf(out, "%d fills paint more than twice the screenshot's region\n", leakCount);
  return status;
}

}  // namespace qdrrip
