// The presentation loop every interactive frontend shares: the program on a thread of its
// own in real time, copies of the display state taken at its yield points, at most one
// picture a display frame, and one way to shut down.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/pc_keyboard.h"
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
// The exit code of a run the person ended with a second Ctrl-C, as a shell reports a
// program that SIGINT ended.
constexpr int InterruptedStatus = 130;

// Runs `program` in real time and presents it on `display` until the program ends, the
// display closes or the person presses Ctrl-C twice; returns the program's exit code,
// ClosedStatus or InterruptedStatus (after one line on stderr). When the program does not
// stop within a grace time after a close or an interrupt, the process ends (after
// `display.hide`, and after the frame observer's forced end: see EndObserving) with that
// status, since the person asked for the end; with 1 when that forced end failed.
int Present(const machine::Config& config, const std::function<void()>& program,
            const Display& display, const std::function<void()>& beforeExit = {});

// A key from the person, as a BIOS code, timed for the key-to-screen figure.
void PressKey(uint16_t code);
// Ctrl-Break from the person (Ctrl-C in a terminal, Ctrl-Pause on a keyboard).
void PressCtrlBreak();
// A key as the PC keyboard made it: its code, or Ctrl-Break.
//
// Ctrl-C (its code) and Ctrl-Break reach the program as they are, which acts on a break
// only at its next console output, as on DOS. A second one while the run goes on is the
// host's way out: the run ends at its next yield, its host stop steps undone.
void Press(const PcCode& key);

// Key-to-screen latency of the last run, one sample a key: from the key's arrival to the
// first frame handed to the display that the program drew after taking it.
std::vector<double> LatencySamplesMs();

}  // namespace frontend
