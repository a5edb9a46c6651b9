// The graphics library's heavy operations on the 640x350 planes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "machine/graphics/graph.h"
#include "machine/host/video.h"
#include "machine/video.h"
#include "timing.h"

namespace {

void StartGraphics() {
  machine::video::Reset();
  graphics::Reset();
  graphics::RegisterBGIdriver(graphics::LinkedEgaVgaDriver());
  int driver = graphics::Ega64Driver, mode = graphics::Ega64Hi;
  graphics::InitGraph(driver, mode, "");
}

void BM_FloodFillWholeScreen(benchmark::State& state) {
  StartGraphics();
  int color = 1;
  for (auto _ : state) {
    // Alternating fill colours: the screen never holds the border colour 15.
    graphics::SetFillStyle(graphics::SolidFill, color);
    graphics::FloodFill(320, 175, 15);
    color ^= 3;
  }
  benchmark::DoNotOptimize(machine::video::Plane(0)[0]);
}
BENCHMARK(BM_FloodFillWholeScreen)->Unit(benchmark::kMicrosecond);

void BM_FullScreenBar(benchmark::State& state) {
  StartGraphics();
  graphics::SetFillStyle(graphics::HatchFill, 5);
  for (auto _ : state) graphics::Bar(0, 0, 639, 349);
  benchmark::DoNotOptimize(machine::video::Plane(0)[0]);
}
BENCHMARK(BM_FullScreenBar)->Unit(benchmark::kMicrosecond);

// The whole-screen fill next to the library's Bar over the same area and a memset of the
// bytes both write (4 planes of 350 rows), timed in turn so the ratios share one run.
void BM_FillAgainstBarAndMemset(benchmark::State& state) {
  StartGraphics();
  bench::Fastest fill, bar, memset;
  int color = 1;
  for (auto _ : state) {
    graphics::SetFillStyle(graphics::SolidFill, color);
    fill.Time([] { graphics::FloodFill(320, 175, 15); });
    color ^= 3;
    bar.Time([] { graphics::Bar(0, 0, 639, 349); });
    memset.Time([] {
      for (int p = 0; p < 4; ++p) std::memset(machine::video::Plane(p), 0, 80 * 350);
      benchmark::ClobberMemory();
    });
    // Bar and memset leave a screen without the border colour, as the fill needs.
  }
  state.counters["fill_us"] = fill.Micros();
  state.counters["bar_us"] = bar.Micros();
  state.counters["memset_us"] = memset.Micros();
  state.counters["fill_per_bar"] = fill.Micros() / bar.Micros();
  state.counters["fill_per_memset"] = fill.Micros() / memset.Micros();
}
BENCHMARK(BM_FillAgainstBarAndMemset)->Unit(benchmark::kMicrosecond);

void BM_ThousandLines(benchmark::State& state) {
  StartGraphics();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      graphics::SetColor(i & 15);
      graphics::Line((i * 37) % 640, (i * 91) % 350, (i * 53 + 300) % 640, (i * 17 + 100) % 350);
    }
  }
  benchmark::DoNotOptimize(machine::video::Plane(0)[0]);
}
BENCHMARK(BM_ThousandLines)->Unit(benchmark::kMicrosecond);

using Polygon = std::vector<graphics::PointType>;

// Shapes of polygons, each in as many variants as asked: drawn one after another, variants
// keep a branch predictor from learning one polygon by heart.

// A 24-pointed star over most of the screen, turned a little in each variant.
Polygon Star(int variant) {
  Polygon star;
  for (int i = 0; i < 48; ++i) {
    const double angle = (i + variant * 0.13) * 3.14159265358979 / 24, radius = i % 2 ? 80 : 170;
    star.push_back({static_cast<int16_t>(320 + radius * 1.8 * std::cos(angle)),
                    static_cast<int16_t>(175 - radius * std::sin(angle))});
  }
  star.push_back(star.front());  // closed on its first point
  return star;
}

// 99 points anywhere on the screen: the polygons of a scene that stalled (20,000 of them),
// whose edges cross each other on every row.
Polygon Scribble(int variant) {
  Polygon points;
  uint32_t seed = 99 + static_cast<uint32_t>(variant);
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int16_t>((seed >> 16) % range);
  };
  for (int i = 0; i < 99; ++i) points.push_back({next(640), next(350)});
  points.push_back(points.front());
  return points;
}

// 99 points round the centre at radii that wander: a simple polygon (no edge crosses
// another), as drawn shapes are, with a few dents.
Polygon Blob(int variant) {
  Polygon points;
  for (int i = 0; i < 99; ++i) {
    const double angle = i * 2 * 3.14159265358979 / 99;
    const double radius = 150 + 25 * std::sin(i * 1.7 + variant);
    points.push_back({static_cast<int16_t>(320 + radius * 1.8 * std::cos(angle)),
                      static_cast<int16_t>(175 - radius * std::sin(angle))});
  }
  points.push_back(points.front());
  return points;
}

void BM_FilledPolygon(benchmark::State& state) {
  StartGraphics();
  const Polygon star = Star(0);
  graphics::SetFillStyle(graphics::SolidFill, 9);
  for (auto _ : state) graphics::FillPoly(static_cast<uint16_t>(star.size()), star.data());
  benchmark::DoNotOptimize(machine::video::Plane(0)[0]);
}
BENCHMARK(BM_FilledPolygon)->Unit(benchmark::kMicrosecond);

// Filled polygons (interior and outline, as FillPoly draws them) next to Bar over each
// one's bounding box in the same fill, and next to their outlines alone (DrawPoly of the
// same closed points, which FillPoly draws over its interior), each set timed in turn in the
// same run; per polygon.
void FilledPolygonAgainstBar(benchmark::State& state, Polygon (*shape)(int)) {
  StartGraphics();
  constexpr int Variants = 32;
  std::vector<Polygon> polygons;
  std::vector<std::array<int, 4>> boxes;
  for (int k = 0; k < Variants; ++k) {
    polygons.push_back(shape(k));
    std::array<int, 4> box = {639, 349, 0, 0};
    for (const graphics::PointType& p : polygons.back()) {
      box = {std::min<int>(box[0], p.x), std::min<int>(box[1], p.y), std::max<int>(box[2], p.x),
             std::max<int>(box[3], p.y)};
    }
    boxes.push_back(box);
  }
  bench::Fastest polygon, outline, bar;
  for (auto _ : state) {
    polygon.Time([&] {
      for (int k = 0; k < Variants; ++k) {
        graphics::SetFillStyle(graphics::SolidFill, 1 + k % 7);
        graphics::SetColor(9 + k % 7);
        graphics::FillPoly(static_cast<uint16_t>(polygons[k].size()), polygons[k].data());
      }
      benchmark::ClobberMemory();
    });
    outline.Time([&] {
      for (int k = 0; k < Variants; ++k) {
        graphics::SetColor(9 + k % 7);
        graphics::DrawPoly(static_cast<uint16_t>(polygons[k].size()), polygons[k].data());
      }
      benchmark::ClobberMemory();
    });
    bar.Time([&] {
      for (int k = 0; k < Variants; ++k) {
        graphics::SetFillStyle(graphics::SolidFill, 1 + k % 7);
        graphics::Bar(boxes[k][0], boxes[k][1], boxes[k][2], boxes[k][3]);
      }
      benchmark::ClobberMemory();
    });
  }
  state.counters["polygon_us"] = polygon.Micros() / Variants;
  state.counters["outline_us"] = outline.Micros() / Variants;
  state.counters["bar_us"] = bar.Micros() / Variants;
  state.counters["polygon_per_bar"] = polygon.Micros() / bar.Micros();
  state.counters["outline_per_bar"] = outline.Micros() / bar.Micros();
}
BENCHMARK_CAPTURE(FilledPolygonAgainstBar, Scribble99, Scribble)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilledPolygonAgainstBar, Star48, Star)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FilledPolygonAgainstBar, Blob99, Blob)->Unit(benchmark::kMillisecond);

void BM_FilledCircleAndText(benchmark::State& state) {
  StartGraphics();
  graphics::RegisterBGIfont(graphics::LinkedFont(graphics::TriplexFont));
  for (auto _ : state) {
    graphics::SetFillStyle(graphics::SolidFill, 4);
    graphics::PieSlice(320, 175, 30, 300, 150);
    graphics::SetTextStyle(graphics::TriplexFont, graphics::HorizDir, 4);
    graphics::OutTextXY(20, 20, "The Quandrelle Reader");
    graphics::SetTextStyle(graphics::DefaultFont, graphics::HorizDir, 2);
    graphics::OutTextXY(20, 300, "Issue #4");
  }
  benchmark::DoNotOptimize(machine::video::Plane(0)[0]);
}
BENCHMARK(BM_FilledCircleAndText)->Unit(benchmark::kMicrosecond);

}  // namespace
