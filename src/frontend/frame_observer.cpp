// The one watcher of presented pictures, and its end when the process cannot wait.
#include "frontend/frame_observer.h"

#include <mutex>

#include "machine/clock.h"

namespace frontend {
namespace {

std::mutex Lock;  // held while the watcher watches, so that it can be ended from elsewhere
FrameObserver Observer;
std::function<bool()> AtForcedEnd;

}  // namespace

void SetFrameObserver(FrameObserver observer, std::function<bool()> atForcedEnd) {
  std::lock_guard guard(Lock);
  Observer = std::move(observer);
  AtForcedEnd = std::move(atForcedEnd);
}

void ObserveFrame(bool keyWait) {
  std::lock_guard guard(Lock);
  if (Observer) Observer(machine::video::Current(), machine::clock::NowMicros(), keyWait);
}

bool EndObserving() {
  std::lock_guard guard(Lock);
  Observer = {};
  const std::function<bool()> end = std::move(AtForcedEnd);
  AtForcedEnd = {};
  return !end || end();
}

}  // namespace frontend
