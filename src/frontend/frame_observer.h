// The watcher of every picture the display presents (the recorder), when one is set: the
// frontends call ObserveFrame where they present, on the program's thread.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/video.h"

namespace frontend {

// The display state and the machine's clock at that moment, in microseconds.
using FrameObserver = std::function<void(const machine::video::State& state, uint64_t micros)>;

// Empty: none. Set it before the run starts and clear it after.
void SetFrameObserver(FrameObserver observer);

// The display as it is now, at the machine's time.
void ObserveFrame();

}  // namespace frontend
