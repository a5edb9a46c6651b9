// Delays on the real clock against the host clock: the calibration's count and how long
// DelayMs of the reader's lengths really lasts, next to the same run in virtual time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "machine/machine.h"
#include "shell/chooser.h"
#include "shell/startup.h"
#include "textscreen/textscreen.h"

namespace {

using HostClock = std::chrono::steady_clock;

void OnClock(bool realTime, const std::function<void()>& body) {
  machine::Config config;
  config.realTime = realTime;
  machine::Run(config, machine::Host{}, [&] {
    textscreen::InitTextScreen();
    body();
  });
}

uint16_t VirtualLoopsPerMs() {
  uint16_t loops = 0;
  OnClock(false, [&] { loops = textscreen::LoopsPerMs; });
  return loops;
}

// The count the real-time calibration gets, as a ratio to the virtual one.
void BM_RealTimeCalibration(benchmark::State& state) {
  double sum = 0, lowest = 65535, highest = 0;
  for (auto _ : state) {
    OnClock(true, [&] {
      const double loops = textscreen::LoopsPerMs;
      sum += loops;
      lowest = std::min(lowest, loops);
      highest = std::max(highest, loops);
    });
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["LoopsPerMs"] = sum / iterations;
  state.counters["lowest"] = lowest;
  state.counters["highest"] = highest;
  state.counters["vs_virtual"] = sum / iterations / VirtualLoopsPerMs();
}
BENCHMARK(BM_RealTimeCalibration)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// `rounds` delays of `ms` in a row (the chooser's stretch is 15 of 25 ms), timed by the host.
void BM_RealTimeDelay(benchmark::State& state) {
  const auto ms = static_cast<uint16_t>(state.range(0));
  const auto rounds = static_cast<int>(state.range(1));
  double worstMs = 0, sumMs = 0;
  OnClock(true, [&] {
    for (auto _ : state) {
      const auto start = HostClock::now();
      for (int k = 0; k < rounds; ++k) textscreen::DelayMs(ms);
      const std::chrono::duration<double, std::milli> took = HostClock::now() - start;
      state.SetIterationTime(took.count() / 1000);
      sumMs += took.count();
      worstMs = std::max(worstMs, took.count());
    }
  });
  const double asked = static_cast<double>(ms) * rounds;
  state.counters["asked_ms"] = asked;
  state.counters["took_ms"] = sumMs / static_cast<double>(state.iterations());
  state.counters["worst_ms"] = worstMs;
  state.counters["vs_asked"] = sumMs / static_cast<double>(state.iterations()) / asked;
}
BENCHMARK(BM_RealTimeDelay)
    ->Args({1000, 1})
    ->Args({100, 1})
    ->Args({25, 15})
    ->Args({40, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The chooser opening on the real clock: its stretch of 15 delays of 25 ms, up to its key
// wait.
void BM_RealTimeChooserOpening(benchmark::State& state) {
  const std::filesystem::path issue = std::filesystem::path(QDR_BINARY_DIR) / "issue";
  machine::Config config;
  config.realTime = true;
  config.directory = issue;
  double sumMs = 0;
  for (auto _ : state) {
    HostClock::time_point start, waited;
    machine::Host host;
    host.keyWait = [&] {
      waited = HostClock::now();
      machine::StopRun(0);
    };
    machine::Run(config, host, [&] {
      shell::StartServices();
      start = HostClock::now();
      shell::ChooseInterface();
    });
    const std::chrono::duration<double, std::milli> took = waited - start;
    state.SetIterationTime(took.count() / 1000);
    sumMs += took.count();
  }
  state.counters["asked_ms"] = 375;
  state.counters["took_ms"] = sumMs / static_cast<double>(state.iterations());
  state.counters["vs_asked"] = sumMs / static_cast<double>(state.iterations()) / 375;
}
BENCHMARK(BM_RealTimeChooserOpening)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
