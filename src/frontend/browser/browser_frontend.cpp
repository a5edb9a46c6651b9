#include "frontend/browser/browser_frontend.h"

#include <emscripten.h>

#include <exception>
#include <string>

#include "frontend/browser/browser_keys.h"
#include "frontend/browser/pacing.h"
#include "frontend/browser/page.h"
#include "frontend/browser/screen.h"
#include "frontend/headless/scripted.h"
#include "frontend/host_text.h"
#include "machine/clock.h"
#include "machine/host/clock.h"
#include "machine/host/keyboard.h"
#include "machine/video.h"

namespace frontend {
namespace {

constexpr double IdleWaitMs = 1000;  // a key wait with nothing blinking looks round this often

uint16_t ToneHz = 0;
// The last key press, for the key-to-picture figure: when it came, and whether the program
// has taken it from the keyboard since.
double PressMs = -1;
bool PressTaken = false;

void Console(std::string_view bytes) {
  const std::string text = ConsoleTextForHost(bytes);
  QdrPageConsole(text.data(), static_cast<int>(text.size()));
}

void FileMade(std::string_view dosName, const std::filesystem::path& path) {
  QdrPageFile(std::string(dosName).c_str(), path.c_str());
}

// The display at a yield point: the speaker's tone, and the picture when it changed (true).
bool Show() {
  const machine::video::State& state = machine::video::Current();
  if (state.speakerHz != ToneHz) QdrPageTone(ToneHz = state.speakerHz);
  if (PressMs >= 0 && machine::keyboard::InboxEmpty()) PressTaken = true;
  const bool drawn = ShowScreen(state, machine::clock::FrameCount(), PressTaken ? PressMs : -1);
  if (drawn && PressTaken) PressMs = -1;
  PressTaken = false;
  return drawn;
}

void StopIf(bool stop) {
  if (stop) machine::StopRun(StoppedStatus);
}

machine::Host InteractiveHost() {
  machine::Host host;
  // Keys come as they are typed: a polling program runs on.
  host.idlePollIsWait = false;
  host.present = [] { StopIf(pacing::Pace(Show())); };
  host.keyWait = [] {
    Show();
    // A key taken with nothing drawn since is answered by this wait, not by a later picture.
    if (PressTaken) PressMs = -1;
    while (machine::keyboard::InboxEmpty()) {
      const uint64_t frame = machine::clock::FrameCount();
      const uint64_t blink = NextBlinkFrame(machine::video::Current(), frame);
      const double ms =
          blink ? static_cast<double>((blink - frame) * machine::clock::FrameMicros) / 1000
                : IdleWaitMs;
      StopIf(pacing::WaitForInput(ms));
      Show();
    }
  };
  host.stdoutEcho = Console;
  host.fileMade = FileMade;
  return host;
}

int RunScriptedOnPage(const machine::Config& config, const std::vector<uint16_t>& keys,
                      const std::function<void()>& program) {
  ScriptedRun run;
  run.keys = keys;
  run.picture = [] {
    const machine::video::State& state = machine::video::Current();
    const uint64_t frame = machine::clock::FrameCount();
    SnapshotScreen(state, frame);
    ShowScreen(state, frame);
  };
  run.stdoutEcho = Console;
  run.note = [](std::string_view note) { Console("quandrelle: " + std::string(note) + "\n"); };
  return RunScripted(config, run, program);
}

}  // namespace

int RunBrowser(const machine::Config& config, const BrowserOptions& options,
               const std::function<void()>& program) {
  ResetScreen();
  ToneHz = 0;
  PressMs = -1;
  PressTaken = false;
  machine::Config runConfig = config;
  runConfig.realTime = false;  // the page's clock paces it
  int code = 1;
  try {
    if (options.keys) {
      code = RunScriptedOnPage(runConfig, *options.keys, program);
    } else {
      pacing::Start();
      code = machine::Run(runConfig, InteractiveHost(), program);
    }
  } catch (const std::exception& e) {
    Console("quandrelle: the reader stopped: " + std::string(e.what()) + "\n");
  }
  QdrPageTone(0);
  return code;
}

}  // namespace frontend

// The page's keyboard: 1 when the PC took the key (the page then keeps the browser from
// acting on it too).
extern "C" EMSCRIPTEN_KEEPALIVE int QdrKey(const char* code, const char* text, int modifiers) {
  const frontend::BrowserPress press =
      frontend::TranslateBrowserKey(code, text, static_cast<unsigned>(modifiers));
  if (press.ctrlBreak) machine::keyboard::InjectCtrlBreak();
  for (uint16_t key : press.codes) machine::keyboard::Inject(key);
  if (press.ctrlBreak || !press.codes.empty()) {
    frontend::PressMs = emscripten_get_now();
    frontend::PressTaken = false;
  }
  return press.taken ? 1 : 0;
}

// The picture a snapshot would write of the display now, kept by the page (qdr.picture()).
extern "C" EMSCRIPTEN_KEEPALIVE void QdrSnapshot() {
  frontend::SnapshotScreen(machine::video::Current(), machine::clock::FrameCount());
}
