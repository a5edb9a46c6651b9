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

// Empty: none. Set it before the run starts and clear it after. `atForcedEnd`, when given,
// is what the watcher does if the process must end at once: it finishes what it writes,
// and tells whether it could.
void SetFrameObserver(FrameObserver observer, std::function<bool()> atForcedEnd = {});

// The display as it is now, at the machine's time.
void ObserveFrame(bool keyWait = false);

// The process ends at once (the display was closed while the program was busy): from any
// thread, after a picture being watched, no picture is watched any more and the watcher's
// forced end runs. False when that could not finish what the watcher writes.
bool EndObserving();

}  // namespace frontend
