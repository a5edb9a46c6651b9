// What recording costs: the whole scripted session of bench/session.sh as a process, headless
// in virtual time, with --record and without, timed in turn in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "timing.h"

namespace {

// The opening scene, every interface through the chooser, every popup with help in it, help
// from the menu, a no to the quit question, and the quit (as bench/session.sh has it).
std::string SessionKeys() {
  std::vector<std::string> keys = {"Space"};
  for (int interface = 1; interface <= 5; ++interface) {
    for (int k = 1; k < interface; ++k) keys.push_back("Down");
    keys.push_back("Enter");
    for (int category = 1; category <= 5; ++category)
      keys.insert(keys.end(), {"Enter", "Down", "F1", "Space", "Up", "Esc", "Down"});
    keys.insert(keys.end(), {"F1", "Space", "Esc", "n"});
    if (interface < 5) keys.push_back("F2");
  }
  keys.insert(keys.end(), {"Esc", "Y", "Space"});
  std::string list;
  for (const std::string& key : keys) list += (list.empty() ? "" : ",") + key;
  return list;
}

void BM_SessionRecording(benchmark::State& state) {
  const std::string binary = std::string(QDR_BINARY_DIR) + "/quandrelle";
  const std::string issue = std::string(QDR_BINARY_DIR) + "/issue";
  if (!std::filesystem::exists(issue + "/QDR1.DAT")) {
    state.SkipWithError("the sample issue is not built");
    return;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "qdr-record-XXXXXX").string();
  if (!::mkdtemp(dir.data())) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string gif = dir + "/session.gif";
  const std::vector<std::string> plain = {"--display=headless", "-C", issue, "--keys",
                                          SessionKeys()};
  std::vector<std::string> recorded = plain;
  recorded.insert(recorded.end(), {"--record", gif});
  bench::Fastest without, with;
  double plainCpu = 1e30, recordCpu = 1e30, cpu = 0;
  for (auto _ : state) {
    int status = 0;
    without.Time([&] { status = bench::RunQuietly(binary, plain, &cpu); });
    if (status != 0) state.SkipWithError("the session failed");
    plainCpu = std::min(plainCpu, cpu);
    std::filesystem::remove(gif);
    with.Time([&] { status = bench::RunQuietly(binary, recorded, &cpu); });
    if (status != 0) state.SkipWithError("the recorded session failed");
    recordCpu = std::min(recordCpu, cpu);
  }
  std::error_code ec;
  state.counters["plain_ms"] = without.Micros() / 1000;
  state.counters["record_ms"] = with.Micros() / 1000;
  state.counters["record_per_plain"] = with.Micros() / without.Micros();  // target under 3
  // The CPU time of all the threads: what a machine with fewer CPUs has to find.
  state.counters["plain_cpu_ms"] = plainCpu;
  state.counters["record_cpu_ms"] = recordCpu;
  state.counters["gif_kb"] = static_cast<double>(std::filesystem::file_size(gif, ec)) / 1024;
  std::filesystem::remove_all(dir, ec);
  state.SetLabel("process wall time, fastest");
}
BENCHMARK(BM_SessionRecording)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
