// The text raster, a palette fade in virtual time, and a whole headless run as a process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/monitor.h"
#include "harness/on_machine.h"
#include "machine/video.h"
#include "rip/vga.h"
#include "timing.h"

namespace {

machine::video::State EveryGlyph() {
  machine::video::State video;
  for (size_t i = 0; i < video.text.size(); i += 2) {
    video.text[i] = static_cast<uint8_t>(i / 2);  // every glyph
    video.text[i + 1] = static_cast<uint8_t>(i / 7);
  }
  video.attributePalette = machine::video::DefaultEgaPalette;
  video.dac = machine::video::DefaultDac(3);
  video.crtc[9] = 0x4F;
  video.modeControl = 0x0C;
  return video;
}

void BM_RasteriseTextFrame(benchmark::State& state) {
  const machine::video::State video = EveryGlyph();
  frontend::Image image;
  uint64_t frame = 0;
  for (auto _ : state) {
    frontend::RenderDisplay(video, frame++, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetLabel("720x400 RGBA");
}
BENCHMARK(BM_RasteriseTextFrame)->Unit(benchmark::kMicrosecond);

// A text frame next to a memcpy of its 1.15 MB, timed in turn in the same run.
void BM_TextFrameAgainstMemcpy(benchmark::State& state) {
  const machine::video::State video = EveryGlyph();
  frontend::Image image;
  frontend::RenderDisplay(video, 0, image);
  std::vector<uint32_t> copy(image.pixels.size());
  bench::Fastest frame, memcpy;
  uint64_t n = 0;
  for (auto _ : state) {
    frame.Time([&] {
      frontend::RenderDisplay(video, n++, image);
      benchmark::DoNotOptimize(image.pixels.data());
    });
    memcpy.Time([&] {
      std::memcpy(copy.data(), image.pixels.data(), copy.size() * sizeof copy[0]);
      benchmark::DoNotOptimize(copy.data());
      benchmark::ClobberMemory();
    });
  }
  state.counters["frame_us"] = frame.Micros();
  state.counters["memcpy_us"] = memcpy.Micros();
  state.counters["frame_per_memcpy"] = frame.Micros() / memcpy.Micros();
}
BENCHMARK(BM_TextFrameAgainstMemcpy)->Unit(benchmark::kMicrosecond);

void BM_FadeOutInVirtualTime(benchmark::State& state) {
  for (auto _ : state) {
    harness::OnMachine([] {
      rip::DacPalette palette;
      rip::GetDacBlock(0, 256, palette.data());
      rip::FadeOutPalette(palette);
    });
  }
  state.SetLabel("63 steps, with a machine reset");
}
BENCHMARK(BM_FadeOutInVirtualTime)->Unit(benchmark::kMicrosecond);

// Starts the launcher in an empty directory: start-up, file check, message, the launcher's
// note of the missing files, exit.
void BM_HeadlessRunToMissingFileStop(benchmark::State& state) {
  const std::string binary = std::string(QDR_BINARY_DIR) + "/quandrelle";
  // A directory of this run's own (a fixed name could be anyone's), removed at the end.
  std::string pattern = (std::filesystem::temp_directory_path() / "qdr-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a temporary directory");
    return;
  }
  const std::filesystem::path dir = pattern;
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
      ::execl(binary.c_str(), binary.c_str(), "--display=headless", "-C", dir.c_str(), nullptr);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The missing-files stop ends with 1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) state.SkipWithError("the run failed");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.SetLabel("process wall time");
}
BENCHMARK(BM_HeadlessRunToMissingFileStop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reader on the sample issue up to its first key wait (the opening scene), where a
// headless run without keys stops with 120; next to `quandrelle --version`, the same
// binary loaded and left at once, and a C hello world, timed in turn in the same run; with
// QDR_BASELINE_BUILD=DIR, the same run of another build's launcher too.
void BM_HeadlessRunToFirstKeyWait(benchmark::State& state) {
  const std::string binary = std::string(QDR_BINARY_DIR) + "/quandrelle";
  const std::string issue = std::string(QDR_BINARY_DIR) + "/issue";
  if (!std::filesystem::exists(issue + "/QDR1.DAT")) {
    state.SkipWithError("the sample issue is not built");
    return;
  }
  const char* baseline = std::getenv("QDR_BASELINE_BUILD");
  bench::Fastest run, start, hello, baselineRun;
  for (auto _ : state) {
    int status = 0;
    run.Time([&] { status = bench::RunQuietly(binary, {"--display=headless", "-C", issue}); });
    if (status != 120) state.SkipWithError("the run did not stop at a key wait");
    if (baseline) {
      baselineRun.Time([&] {
        status = bench::RunQuietly(std::string(baseline) + "/quandrelle",
                                   {"--display=headless", "-C", issue});
      });
      if (status != 120) state.SkipWithError("the baseline's run did not stop at a key wait");
    }
    start.Time([&] { status = bench::RunQuietly(binary, {"--version"}); });
    if (status != 0) state.SkipWithError("--version failed");
    hello.Time([&] { status = bench::RunQuietly(QDR_BINARY_DIR "/qdr_hello", {}); });
    if (status != 0) state.SkipWithError("the hello world failed");
  }
  state.counters["run_ms"] = run.Micros() / 1000;
  state.counters["version_ms"] = start.Micros() / 1000;
  state.counters["hello_ms"] = hello.Micros() / 1000;
  state.counters["run_per_version"] = run.Micros() / start.Micros();
  state.counters["run_per_hello"] = run.Micros() / hello.Micros();
  if (baseline) {
    state.counters["baseline_run_ms"] = baselineRun.Micros() / 1000;
    state.counters["baseline_run_per_hello"] = baselineRun.Micros() / hello.Micros();
  }
  state.SetLabel("process wall time, fastest; target at most 3 hello worlds");
}
BENCHMARK(BM_HeadlessRunToFirstKeyWait)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
