// The text raster, a palette fade in virtual time, and a whole headless run as a process.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "frontend/raster.h"
#include "harness/on_machine.h"
#include "machine/video.h"
#include "rip/vga.h"

namespace {

void BM_RasteriseTextFrame(benchmark::State& state) {
  machine::video::State video;
  for (size_t i = 0; i < video.text.size(); i += 2) {
    video.text[i] = static_cast<uint8_t>(i / 2);  // every glyph
    video.text[i + 1] = static_cast<uint8_t>(i / 7);
  }
  video.attributePalette = machine::video::DefaultEgaPalette;
  video.dac = machine::video::DefaultDac(3);
  video.crtc[9] = 0x4F;
  video.modeControl = 0x0C;
  frontend::Image image;
  uint64_t frame = 0;
  for (auto _ : state) {
    frontend::RenderDisplay(video, frame++, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetLabel("720x400 RGBA");
}
BENCHMARK(BM_RasteriseTextFrame)->Unit(benchmark::kMicrosecond);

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

// Starts the launcher in an empty directory: start-up, file check, message, exit.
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
      ::execl(binary.c_str(), binary.c_str(), "--display=headless", "-C", dir.c_str(), nullptr);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the run failed");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  state.SetLabel("process wall time");
}
BENCHMARK(BM_HeadlessRunToMissingFileStop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
