// The picture on the page: the monitor's raster handed over as RGBA, drawn only when the
// display changed or its blinking moved on, so that an idle screen costs nothing.
#pragma once

#include <cstdint>

#include "machine/video.h"

namespace frontend {

// The page shows nothing of this run yet.
void ResetScreen();
// Draws the display when it differs from the last picture drawn; `keyAt` as QdrPageDraw.
// True when it drew.
bool ShowScreen(const machine::video::State& state, uint64_t frame, double keyAt = -1);
// The picture a snapshot would write at this moment (the monitor's 4:3), kept by the page.
void SnapshotScreen(const machine::video::State& state, uint64_t frame);
// The next frame at which the picture changes by itself (a blinking cursor or text), or 0
// when it never does.
uint64_t NextBlinkFrame(const machine::video::State& state, uint64_t frame);

}  // namespace frontend
