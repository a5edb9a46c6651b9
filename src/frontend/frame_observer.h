// The watcher of every picture the display presents (the recorder), when one is set: the
// frontends call ObserveFrame where they present, on the program's thread.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/video.h"

namespace frontend {

// The display state, the machine's clock at that moment in microseconds, and whether the
// program waits for a key there.
using FrameObserver =
    std::function<void(const machine::video::State& state, uint64_t micros, bool keyWait)>;

// Empty: none. Set it before the run starts and clear it after.
void SetFrameObserver(FrameObserver observer);

// The display as it is now, at the machine's time.
void ObserveFrame(bool keyWait = false);

}  // namespace frontend
