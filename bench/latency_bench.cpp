// Key-to-screen latency measured inside the program: from a key's arrival at the frontend
// to the frame handed to the display after the program answered it. The terminal runs on
// a pseudo-terminal read by libvterm; the window on SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "frontend/presenter.h"
#include "frontend/terminal/terminal_frontend.h"
#include "harness/pty_peer.h"
#include "machine/machine.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"
#ifdef QDR_HAVE_SDL
#include <SDL.h>

#include "frontend/sdl/sdl_frontend.h"
#endif

namespace {

using namespace std::chrono_literals;
constexpr int Keys = 40;

// Each key shows another screen; Esc ends.
void Flipper() {
  textscreen::InitTextScreen();
  for (int n = 0;; ++n) {
    const uint16_t key = textscreen::ReadKeyCode();
    if (key == 0x011B) machine::Halt(0);
    textscreen::ShowScreenImage(n % 2 ? textscreen::HelpScreen : textscreen::MenuScreen1);
  }
}

// The same, polling for keys between delays as the article viewer does.
void PollingFlipper() {
  textscreen::InitTextScreen();
  for (int n = 0;;) {
    if (!textscreen::KeyWaiting()) {
      textscreen::DelayMs(1);
      continue;
    }
    const uint16_t key = textscreen::ReadKeyCode();
    if (key == 0x011B) machine::Halt(0);
    textscreen::ShowScreenImage(++n % 2 ? textscreen::HelpScreen : textscreen::MenuScreen1);
  }
}

void Figures(benchmark::State& state) {
  std::vector<double> samples = frontend::LatencySamplesMs();
  if (samples.empty()) {
    state.SkipWithError("no key was answered");
    return;
  }
  std::sort(samples.begin(), samples.end());
  state.counters["keys"] = static_cast<double>(samples.size());
  state.counters["median_ms"] = samples[samples.size() / 2];
  state.counters["p95_ms"] = samples[samples.size() * 95 / 100];
  state.counters["max_ms"] = samples.back();
}

void BM_KeyToScreenTerminal(benchmark::State& state) {
  state.SetLabel(state.range(0) ? "polling" : "waiting");
  for (auto _ : state) {
    harness::PtyPeer pty(30, 100);
    std::thread run([&] {
      frontend::TerminalOptions options;
      options.inFd = options.outFd = pty.Near();
      frontend::RunTerminal(machine::Config{}, state.range(0) ? PollingFlipper : Flipper, options);
    });
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < Keys; ++i) {
      pty.Type(" ");
      std::this_thread::sleep_for(30ms);  // a fast typist
    }
    pty.Type("\x1b");
    run.join();
  }
  Figures(state);
}
BENCHMARK(BM_KeyToScreenTerminal)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef QDR_HAVE_SDL
void BM_KeyToScreenWindow(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (auto _ : state) {
    std::thread typist([] {
      std::this_thread::sleep_for(500ms);
      for (int i = 0; i <= Keys; ++i) {
        SDL_Event down{};
        down.type = SDL_KEYDOWN;
        down.key.keysym.scancode = i == Keys ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_F1;
        SDL_PushEvent(&down);
        std::this_thread::sleep_for(30ms);
      }
    });
    frontend::RunSdl(machine::Config{}, Flipper, frontend::SdlOptions{});
    typist.join();
  }
  Figures(state);
}
BENCHMARK(BM_KeyToScreenWindow)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
