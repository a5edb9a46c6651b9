// The program thread, the exchange of display copies, the frame pacing and the shutdown.
#include "frontend/presenter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "frontend/frame_observer.h"
#include "frontend/host_text.h"
#include "frontend/monitor.h"
#include "machine/clock.h"
#include "machine/host/keyboard.h"

namespace frontend {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int KeyWaitSliceMs = 50;  // how often a key wait looks for a close
// How long a display with nothing on it that changes by itself sleeps when no event and no
// new copy wakes it.
constexpr int StillWaitMs = 500;
constexpr auto CloseGrace =
    std::chrono::seconds(2);  // a closed display waits this long for the run

// What the program thread hands to the display thread. The program owns the machine; the
// display only ever sees copies of the display state taken at the program's yield points.
struct Exchange {
  std::mutex lock;
  std::unique_ptr<machine::video::State> state = std::make_unique<machine::video::State>();
  uint64_t version = 0;               // bumped by every copy
  uint64_t keyWaitVersion = 0;        // the last copy a key wait took
  SteadyClock::time_point keyTime{};  // the key this copy answers, for the latency figure
  bool answersKey = false;
  std::condition_variable doneSignal;
  bool done = false;
  int exitCode = 0;
  std::atomic<bool> closing{false};
  std::atomic<bool> displayStill{false};    // the display sleeps until a copy or an event comes
  std::atomic<int> stopCode{ClosedStatus};  // what the run ends with once `closing`
};

// Key arrival times, from the display thread to the program thread.
std::mutex PressLock;
SteadyClock::time_point LastPress{};
bool PressPending = false;
std::vector<double> LatencyMs;

// Ctrl-C and Ctrl-Break presses of this run; a second one asks the host to end it.
std::atomic<int> InterruptPresses{0};
std::atomic<bool> Interrupted{false};

// Hands the display a copy; it is woken for it when it sleeps with a still picture, or when
// the copy answers a key.
void Publish(Exchange& exchange, const Display& display, bool keyWait, bool answersKey,
             SteadyClock::time_point keyTime) {
  {
    std::lock_guard guard(exchange.lock);
    *exchange.state = machine::video::Current();
    ++exchange.version;
    if (keyWait) exchange.keyWaitVersion = exchange.version;
    if (answersKey) {
      exchange.answersKey = true;
      exchange.keyTime = keyTime;
    }
  }
  if (exchange.displayStill.exchange(false) || answersKey) display.wake();
}

// The program's side: the yield hooks of a real-time run.
machine::Host ProgramHost(Exchange& exchange, const Display& display) {
  // The key a wait returned with is answered by the next copy.
  auto taken = std::make_shared<std::pair<bool, SteadyClock::time_point>>();
  machine::Host host;
  host.idlePollIsWait = false;
  // The answer to a key is shown at once rather than at the next frame.
  host.present = [&exchange, &display, taken] {
    if (exchange.closing.load()) machine::StopRun(exchange.stopCode.load());
    ObserveFrame();
    {
      // A polling program took the key in at its keyboard interrupt and has drawn since.
      std::lock_guard guard(PressLock);
      if (PressPending && machine::keyboard::InboxEmpty()) {
        *taken = {true, LastPress};
        PressPending = false;
      }
    }
    Publish(exchange, display, false, taken->first, taken->second);
    taken->first = false;
  };
  host.keyWait = [&exchange, &display, taken] {
    ObserveFrame(true);
    Publish(exchange, display, true, taken->first, taken->second);
    taken->first = false;
    while (!exchange.closing.load()) {
      if (!machine::keyboard::InboxEmpty()) {
        std::lock_guard guard(PressLock);
        *taken = {PressPending, LastPress};
        PressPending = false;
        return;
      }
      machine::keyboard::WaitForInbox(KeyWaitSliceMs);
    }
    machine::StopRun(exchange.stopCode.load());
  };
  host.stdoutEcho = display.stdoutEcho ? display.stdoutEcho : [](std::string_view bytes) {
    const std::string text = ConsoleTextForHost(bytes);
    std::fwrite(text.data(), 1, text.size(), stdout);
  };
  return host;
}

// The program's thread: the run in real time, its end told to the display.
std::thread StartRunner(Exchange& exchange, const machine::Config& config,
                        const machine::Host& host, const std::function<void()>& program,
                        const Display& display) {
  machine::Config runConfig = config;
  runConfig.realTime = true;
  return std::thread([&exchange, runConfig, &host, &program, &display] {
    int code = 1;
    try {
      code = machine::Run(runConfig, host, program);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quandrelle: the reader stopped: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "quandrelle: the reader stopped\n");
    }
    {
      std::lock_guard guard(exchange.lock);
      exchange.done = true;
      exchange.exitCode = code;
    }
    exchange.doneSignal.notify_all();
    display.wake();
  });
}

// The display's own copy of the state, and the program's copy it was taken from.
struct ShownCopy {
  std::unique_ptr<machine::video::State> state = std::make_unique<machine::video::State>();
  uint64_t version = 0;
  uint64_t lastKeyWait = 0;  // the last key wait's copy that was shown
};

// What a newly taken copy is.
struct NewCopy {
  bool taken = false;
  bool keyWait = false;  // the first showing of a key wait's copy
  bool answersKey = false;
  SteadyClock::time_point keyTime{};
};

// Takes the program's newest copy when the display has not shown it yet; false once the
// program has ended.
bool TakeNewest(Exchange& exchange, ShownCopy& shown, NewCopy& copy) {
  copy = NewCopy{};
  std::lock_guard guard(exchange.lock);
  if (exchange.done) return false;
  if (exchange.version == shown.version) return true;
  *shown.state = *exchange.state;
  shown.version = exchange.version;
  copy.taken = true;
  if (exchange.keyWaitVersion > shown.lastKeyWait && shown.version >= exchange.keyWaitVersion) {
    copy.keyWait = true;
    shown.lastKeyWait = exchange.keyWaitVersion;
  }
  copy.answersKey = exchange.answersKey;
  copy.keyTime = exchange.keyTime;
  exchange.answersKey = false;
  return true;
}

// Asks the program to wake the display with its next copy; false when one (or the end)
// has come already.
bool WaitForCopy(Exchange& exchange, const ShownCopy& shown) {
  exchange.displayStill.store(true);
  std::lock_guard guard(exchange.lock);
  if (exchange.version == shown.version && !exchange.done) return true;
  exchange.displayStill.store(false);
  return false;
}

// The display's side: the newest copy drawn when it changed, when the blink phase moves on
// or when the display lost its picture, and the display's events pumped between frames,
// until the program ends or the display closes.
void ShowFrames(Exchange& exchange, const Display& display) {
  ShownCopy shown;
  NewCopy copy;
  uint64_t shownPhase = ~uint64_t{0};
  uint32_t toneHz = ~0u;
  bool dirty = true;
  const auto start = SteadyClock::now();
  const auto frameNow = [&] {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start);
    return static_cast<uint64_t>(elapsed.count()) / machine::clock::FrameMicros;
  };

  while (TakeNewest(exchange, shown, copy)) {
    const machine::video::State& state = *shown.state;
    if (copy.taken) dirty = true;
    if (state.speakerHz != toneHz && display.tone) display.tone(toneHz = state.speakerHz);

    const uint64_t frame = frameNow();
    // Cursor and character blink change every 8 frames, and only a text screen that shows
    // either has them.
    const bool blinks = TextBlinks(state);
    if (frame / 8 != shownPhase && blinks) dirty = true;
    if (dirty) {
      display.draw(Frame{state, frame, copy.keyWait});
      if (copy.answersKey) {
        const std::chrono::duration<double, std::milli> took = SteadyClock::now() - copy.keyTime;
        std::lock_guard guard(PressLock);
        LatencyMs.push_back(took.count());
      }
      shownPhase = frame / 8;
      dirty = false;
    }

    // Sleep until the next display frame or the next event; a picture that does not change
    // by itself waits for the program's next copy instead.
    const auto nextFrame =
        start + std::chrono::microseconds((frame + 1) * machine::clock::FrameMicros);
    const auto waitMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(nextFrame - SteadyClock::now())
            .count();
    int timeoutMs = static_cast<int>(std::clamp<long long>(waitMs, 1, 15));
    if (!blinks && WaitForCopy(exchange, shown)) timeoutMs = StillWaitMs;
    const PumpResult result = display.pump(timeoutMs);
    exchange.displayStill.store(false);
    if (result == PumpResult::Redraw) dirty = true;
    if (result == PumpResult::Close) return;
    if (Interrupted.load()) {
      exchange.stopCode.store(InterruptedStatus);
      return;
    }
  }
}

// The display is closing or the program has ended: the run stops at its next yield point.
// Returns the program's exit code; a program that does not stop within the grace time ends
// the process.
int Shutdown(Exchange& exchange, std::thread& runner, const Display& display,
             const std::function<void()>& beforeExit) {
  if (display.hide) display.hide();
  exchange.closing.store(true);
  machine::keyboard::Interrupt();
  bool finished;
  int code;
  {
    std::unique_lock guard(exchange.lock);
    finished = exchange.doneSignal.wait_for(guard, CloseGrace, [&] { return exchange.done; });
    code = exchange.exitCode;
  }
  if (display.tone) display.tone(0);
  const int stopCode = exchange.stopCode.load();
  if (!finished) {
    // The program is busy where it never yields (a child program, a long computation); the
    // person asked for the end, so the process ends now rather than when it comes back.
    if (beforeExit) beforeExit();
    std::fflush(stdout);
    std::fprintf(stderr,
                 stopCode == InterruptedStatus
                     ? "quandrelle: interrupted by a second Ctrl-C while the reader was busy\n"
                     : "quandrelle: the display was closed while the reader was busy\n");
    // A recording still gets its last pictures and its end.
    std::_Exit(EndObserving() ? stopCode : 1);
  }
  runner.join();
  if (stopCode == InterruptedStatus) {
    std::fprintf(stderr, "quandrelle: interrupted by a second Ctrl-C\n");
    return InterruptedStatus;
  }
  return code;
}

// The first Ctrl-C or Ctrl-Break goes to the program; true when this one is the second.
bool SecondInterrupt() {
  if (InterruptPresses.fetch_add(1) == 0) return false;
  Interrupted.store(true);
  return true;
}

}  // namespace

void PressKey(uint16_t code) {
  {
    std::lock_guard guard(PressLock);
    LastPress = SteadyClock::now();
    PressPending = true;
  }
  machine::keyboard::Inject(code);
}

void PressCtrlBreak() {
  if (!SecondInterrupt()) machine::keyboard::InjectCtrlBreak();
}

void Press(const PcCode& key) {
  if (key.kind == PcCodeKind::CtrlBreak) {
    PressCtrlBreak();
  } else if (key.kind == PcCodeKind::Code && !(IsInterruptKey(key) && SecondInterrupt())) {
    PressKey(key.code);
  }
}

std::vector<double> LatencySamplesMs() {
  std::lock_guard guard(PressLock);
  return LatencyMs;
}

int Present(const machine::Config& config, const std::function<void()>& program,
            const Display& display, const std::function<void()>& beforeExit) {
  {
    std::lock_guard guard(PressLock);
    LatencyMs.clear();
    PressPending = false;
  }
  InterruptPresses.store(0);
  Interrupted.store(false);
  Exchange exchange;
  const machine::Host host = ProgramHost(exchange, display);
  std::thread runner = StartRunner(exchange, config, host, program, display);
  ShowFrames(exchange, display);
  return Shutdown(exchange, runner, display, beforeExit);
}

}  // namespace frontend
