#include "frontend/frame_observer.h"

#include "machine/clock.h"

namespace frontend {
namespace {

FrameObserver Observer;

}  // namespace

void SetFrameObserver(FrameObserver observer) {
  Observer = std::move(observer);
}

void ObserveFrame(bool keyWait) {
  if (Observer) Observer(machine::video::Current(), machine::clock::NowMicros(), keyWait);
}

}  // namespace frontend
