// Interpreting and drawing each scene of the shared corpus (no PNG encoding), one benchmark
// per scene, the median over all of them, and all of them with qdr-rip's real-world
// interpreter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "machine/host/keyboard.h"
#include "machine/host/run.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "rip/interpreter.h"
#include "rip/scene_graphics.h"
#include "ripterm/scene.h"
#include "textscreen/textscreen.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = QDR_RIP_CORPUS_DIR;

std::vector<std::string> CorpusScenes() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Corpus, ec))
    if (entry.path().extension() == ".RIP") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` inside a machine whose current directory is the corpus, graphics registered.
void OnCorpusMachine(const std::function<void()>& body) {
  machine::Config config;
  config.directory = Corpus;
  machine::Host host;
  host.keyWait = [] { machine::keyboard::Inject(textscreen::KeyEnter); };
  machine::Run(config, host, [&] {
    rip::StartSceneServices();
    body();
  });
}

void DrawScene(benchmark::State& state, const std::string& name) {
  OnCorpusMachine([&] {
    for (auto _ : state) rip::ShowRipScene(name, 100, false);
  });
}

void MedianOverCorpus(benchmark::State& state, const std::vector<std::string>& names) {
  std::vector<double> millis(names.size());
  OnCorpusMachine([&] {
    bool first = true;
    for (auto _ : state) {
      for (size_t k = 0; k < names.size(); k++) {
        auto start = std::chrono::steady_clock::now();
        rip::ShowRipScene(names[k], 100, false);
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        millis[k] = first ? took.count() : std::min(millis[k], took.count());
      }
      first = false;
    }
  });
  std::vector<double> sorted = millis;
  std::sort(sorted.begin(), sorted.end());
  size_t n = sorted.size();
  state.counters["median_ms"] = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  state.counters["slowest_ms"] = sorted.back();
  state.counters["scenes"] = static_cast<double>(n);
}

void FullCorpus(benchmark::State& state, const std::vector<std::string>& names) {
  OnCorpusMachine([&] {
    ripterm::RegisterAllFonts();
    for (auto _ : state)
      for (const std::string& name : names) ripterm::ShowFullScene(name);
  });
  state.counters["scenes"] = static_cast<double>(names.size());
}

// `qdr-rip render` of the whole corpus as a process (drawing, rasterising, PNG files), next
// to one in-process pass of drawing the same scenes, timed in turn in the same run.
void RenderCorpusProcess(benchmark::State& state, const std::vector<std::string>& names) {
  const std::string tool = std::string(QDR_BINARY_DIR) + "/qdr-rip";
  const fs::path out = fs::temp_directory_path() / "qdr-bench-render";
  fs::create_directories(out);
  std::vector<std::string> args = {"render"};
  for (const std::string& name : names) args.push_back((Corpus / name).string());
  args.push_back("-o");
  args.push_back(out.string());
  bench::Fastest process, drawing;
  for (auto _ : state) {
    int status = 0;
    process.Time([&] { status = bench::RunQuietly(tool, args); });
    if (status != 0) state.SkipWithError("qdr-rip render failed");
    OnCorpusMachine([&] {
      drawing.Time([&] {
        for (const std::string& name : names) rip::ShowRipScene(name, 100, false);
      });
    });
  }
  state.counters["process_ms"] = process.Micros() / 1000;
  state.counters["drawing_ms"] = drawing.Micros() / 1000;
  state.counters["process_per_drawing"] = process.Micros() / drawing.Micros();
  state.SetLabel("wall time, fastest");
}

// The fixed cost of a process: `qdr-rip render` of each corpus scene as a process of its
// own, next to one process rendering them all, PNG files written in both (new files: a file
// emptied to be written again costs the file system more than the rendering), timed in
// turn in the same run; with QDR_BASELINE_BUILD=DIR the same for another build's qdr-rip.
void RenderEachAsAProcess(benchmark::State& state, const std::vector<std::string>& names) {
  const fs::path out = fs::temp_directory_path() / "qdr-bench-each";
  const auto fresh = [&out] {
    fs::remove_all(out);
    fs::create_directories(out);
  };
  const auto time = [&](const std::string& tool, bench::Fastest& each, bench::Fastest& all) {
    int status = 0;
    fresh();
    each.Time([&] {
      for (const std::string& name : names) {
        status |= bench::RunQuietly(
            tool, {"render", (Corpus / name).string(), "-o", (out / (name + ".png")).string()});
      }
    });
    std::vector<std::string> args = {"render"};
    for (const std::string& name : names) args.push_back((Corpus / name).string());
    args.push_back("-o");
    args.push_back(out.string());
    fresh();
    all.Time([&] { status |= bench::RunQuietly(tool, args); });
    return status;
  };
  const char* baseline = std::getenv("QDR_BASELINE_BUILD");
  bench::Fastest each, all, baselineEach, baselineAll;
  for (auto _ : state) {
    if (time(QDR_BINARY_DIR "/qdr-rip", each, all) != 0)
      state.SkipWithError("qdr-rip render failed");
    if (baseline && time(std::string(baseline) + "/qdr-rip", baselineEach, baselineAll) != 0)
      state.SkipWithError("the baseline's qdr-rip render failed");
  }
  state.counters["processes_ms"] = each.Micros() / 1000;
  state.counters["one_process_ms"] = all.Micros() / 1000;
  state.counters["processes_per_one"] = each.Micros() / all.Micros();
  if (baseline) {
    state.counters["baseline_processes_ms"] = baselineEach.Micros() / 1000;
    state.counters["baseline_one_process_ms"] = baselineAll.Micros() / 1000;
    state.counters["baseline_processes_per_one"] = baselineEach.Micros() / baselineAll.Micros();
  }
  state.counters["scenes"] = static_cast<double>(names.size());
  state.SetLabel("wall time, fastest; target at most 2");
  fs::remove_all(out);
}

// A scene of 20,000 filled polygons of 99 points each anywhere on the screen (8 MB), which
// once stalled for seconds before its first key: `qdr-rip render` of it as a process, and
// with QDR_BASELINE_BUILD=DIR the same from another build, whose picture must be the same.
void BM_StallingSceneProcess(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "qdr-bench-stall";
  fs::create_directories(dir);
  const fs::path scene = dir / "STALL.RIP";
  {
    std::ofstream out(scene, std::ios::binary);
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto mega = [&](int v) { return std::string{digits[v / 36], digits[v % 36]}; };
    uint32_t seed = 22;
    const auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % range);
    };
    for (int i = 0; i < 20000; ++i) {
      out << "!|S01" << mega(1 + i % 15) << "|c" << mega((i + 3) % 16) << "|p" << mega(99);
      for (int k = 0; k < 99; ++k) out << mega(next(640)) << mega(next(350));
      out << "\r\n";
    }
  }
  const char* baseline = std::getenv("QDR_BASELINE_BUILD");
  bench::Fastest ours, theirs;
  for (auto _ : state) {
    int status = 0;
    ours.Time([&] {
      status = bench::RunQuietly(QDR_BINARY_DIR "/qdr-rip",
                                 {"render", scene.string(), "-o", (dir / "ours.png").string()});
    });
    if (baseline) {
      theirs.Time([&] {
        status |=
            bench::RunQuietly(std::string(baseline) + "/qdr-rip",
                              {"render", scene.string(), "-o", (dir / "theirs.png").string()});
      });
    }
    if (status != 0) state.SkipWithError("qdr-rip render failed");
  }
  state.counters["scene_s"] = ours.Micros() / 1e6;
  state.counters["polygon_us"] = ours.Micros() / 20000;
  if (baseline) {
    state.counters["baseline_s"] = theirs.Micros() / 1e6;
    state.counters["baseline_per_scene"] = theirs.Micros() / ours.Micros();
    std::ifstream a(dir / "ours.png", std::ios::binary), b(dir / "theirs.png", std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(a), {}) !=
        std::string(std::istreambuf_iterator<char>(b), {}))
      state.SkipWithError("the baseline drew another picture");
  }
  fs::remove_all(dir);
  state.SetLabel("process wall time");
}
BENCHMARK(BM_StallingSceneProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

const bool Registered = [] {
  std::vector<std::string> names = CorpusScenes();
  if (names.empty()) return false;  // no corpus: nothing to measure
  for (const std::string& name : names)
    benchmark::RegisterBenchmark(("RipScene/" + name).c_str(), DrawScene, name)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RipCorpus/Median", MedianOverCorpus, names)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RipCorpus/Full", FullCorpus, names)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("RipCorpus/RenderProcess", RenderCorpusProcess, names)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("RipCorpus/RenderEachAsAProcess", RenderEachAsAProcess, names)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}();

}  // namespace
