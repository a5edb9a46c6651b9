// Interpreting and drawing each scene of the shared corpus (no PNG encoding), one benchmark
// per scene, the median over all of them, and all of them with qdr-rip's real-world
// interpreter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "rip/interpreter.h"
#include "rip/scene_graphics.h"
#include "ripterm/scene.h"
#include "textscreen/textscreen.h"
#include "timing.h"

namespace {

namespace fs = std::filesystem;

const fs::path Corpus = QDR_SOURCE_DIR "/../shared/rip-corpus";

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
  return true;
}();

}  // namespace
