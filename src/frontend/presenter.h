// The presentation loop every interactive frontend shares: the program on a thread of its
// own in real time, copies of the display state taken at its yield points, at most one
// picture a display frame, and one way to shut down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/host/run.h"
#include "machine/video.h"

namespace frontend {

struct Frame {
  const machine::video::State& state;
  uint64_t frame;  // display frames since the start: cursor and text blink follow it
  bool keyWait;    // the first showing of a copy taken while the program waits for a key
};

enum class PumpResult { Continue, Redraw, Close };

// What a frontend brings: its drawing and its events. All but `wake` run on the thread that
// called Present.
struct Display {
  std::function<void(const Frame&)> draw;
  // Waits up to `timeoutMs` for the display's own events and handles them (keys go to
  // PressKey); Redraw when the picture was lost, Close when the person closed the display.
  std::function<PumpResult(int timeoutMs)> pump;
  // From any thread: makes a waiting `pump` return soon (the program ended, or it has
  // answered a key and its picture should not wait for the next frame).
  std::function<void()> wake;
  std::function<void(uint32_t hz)> tone;  // the speaker's tone changed (0: silent); optional
  std::function<void()> hide;             // the display is about to close; optional
  // Where the program's standard output goes; optional (default: this process's stdout).
  std::function<void(std::string_view)> stdoutEcho;
};

// The exit code of a run that ended because the display was closed.
constexpr int ClosedStatus = 0;

// Runs `program` in real time and presents it on `display` until the program ends or the
// display closes; returns the program's exit code, or ClosedStatus. When the program does
// not stop within a grace time after a close, the process ends (after `display.hide`, and
// after the frame observer's forced end: see EndObserving) with ClosedStatus, since the
// person asked for the end; with 1 when that forced end failed.
int Present(const machine::Config& config, const std::function<void()>& program,
            const Display& display, const std::function<void()>& beforeExit = {});

// A key from the person, as a BIOS code, timed for the key-to-screen figure.
void PressKey(uint16_t code);
void PressCtrlBreak();

// Key-to-screen latency of the last run, one sample a key: from the key's arrival to the
// first frame handed to the display that the program drew after taking it.
std::vector<double> LatencySamplesMs();

}  // namespace frontend
