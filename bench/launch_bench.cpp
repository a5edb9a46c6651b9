// One artwork launch and return: swap out, the viewer up to its key, swap in. Timed on the
// host around the launch, with the virtual time it took and the bytes copied each way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "harness/on_machine.h"
#include "launch/artwork.h"
#include "launch/resident_core.h"
#include "machine/clock.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample issue: the launch renames its files.
fs::path IssueCopy() {
  const fs::path issue = fs::path(QDR_BINARY_DIR) / "issue";
  const fs::path dir =
      fs::temp_directory_path() / ("qdr-bench-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  for (int n = 1; n <= 7; ++n) {
    const std::string name = "QDR" + std::to_string(n) + ".DAT";
    fs::copy_file(issue / name, dir / name);
  }
  return dir;
}

void BM_ArtworkLaunch(benchmark::State& state) {
  const bool expanded = state.range(0) == 1;
  if (!fs::exists(fs::path(QDR_BINARY_DIR) / "issue" / "QDR1.DAT")) {
    state.SkipWithError("the sample issue has not been built");
    return;
  }
  const fs::path dir = IssueCopy();
  machine::Config config;
  config.directory = dir;
  config.emsKilobytes = expanded ? 1024 : 0;
  uint64_t virtualMicros = 0;
  uint32_t out = 0, in = 0;
  for (auto _ : state) {
    double seconds = 0;
    harness::OnMachine(
        [&] {
          shell::StartServices();
          textscreen::ShowScreenImage(textscreen::MenuScreen1);
          const uint64_t virtualStart = machine::clock::NowMicros();
          const auto start = std::chrono::steady_clock::now();
          launch::LaunchArtworkViewer(1);
          seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          virtualMicros = machine::clock::NowMicros() - virtualStart;
          out = launch::LastCopiedOut;
          in = launch::LastCopiedIn;
        },
        config, {0x1C0D});
    state.SetIterationTime(seconds);
  }
  state.counters["virtual_ms"] = static_cast<double>(virtualMicros) / 1000.0;
  state.counters["bytes_out"] = out;
  state.counters["bytes_in"] = in;
  state.SetLabel(expanded ? "expanded memory" : "swap file");
  fs::remove_all(dir);
}
BENCHMARK(BM_ArtworkLaunch)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
