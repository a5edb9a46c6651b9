// The graphics library's heavy operations on the 640x350 planes.
#include <benchmark/benchmark.h>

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

void BM_FilledPolygon(benchmark::State& state) {
  StartGraphics();
  // A 24-pointed star over most of the screen.
  std::vector<graphics::PointType> star;
  for (int i = 0; i < 48; ++i) {
    const double angle = i * 3.14159265358979 / 24, radius = i % 2 ? 80 : 170;
    star.push_back({static_cast<int16_t>(320 + radius * 1.8 * std::cos(angle)),
                    static_cast<int16_t>(175 - radius * std::sin(angle))});
  }
  star.push_back(star.front());
  graphics::SetFillStyle(graphics::SolidFill, 9);
  for (auto _ : state) graphics::FillPoly(static_cast<uint16_t>(star.size()), star.data());
  benchmark::DoNotOptimize(machine::video::Plane(0)[0]);
}
BENCHMARK(BM_FilledPolygon)->Unit(benchmark::kMicrosecond);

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
