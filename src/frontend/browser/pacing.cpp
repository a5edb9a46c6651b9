#include "frontend/browser/pacing.h"

#include <emscripten.h>

#include <cstdint>

#include "frontend/browser/page.h"
#include "machine/clock.h"
#include "machine/host/keyboard.h"

namespace frontend::pacing {
namespace {

constexpr uint64_t SleepMicros = 1000;  // the shortest wait worth handing the page

double OriginMs = 0;

uint64_t RealMicros() {
  const double elapsed = emscripten_get_now() - OriginMs;
  return elapsed > 0 ? static_cast<uint64_t>(elapsed * 1000) : 0;
}

void CatchUp() {
  const uint64_t real = RealMicros(), now = machine::clock::NowMicros();
  if (real > now) machine::clock::Advance(real - now);
}

}  // namespace

void Start() {
  OriginMs = emscripten_get_now();
}

bool Pace() {
  for (;;) {
    const uint64_t real = RealMicros(), now = machine::clock::NowMicros();
    if (real > now + machine::clock::FrameMicros) {
      machine::clock::Advance(real - now);
      return false;
    }
    if (now < real + SleepMicros) return false;
    const uint64_t lead = now - real;
    if (lead <= machine::clock::FrameMicros && !machine::keyboard::InboxEmpty()) return false;
    if (QdrPageWait(static_cast<double>(lead) / 1000) == QdrWaitStop) return true;
  }
}

void SkipIdleFrame() {
  const uint64_t now = machine::clock::NowMicros();
  machine::clock::WaitUntil((now / machine::clock::FrameMicros + 1) * machine::clock::FrameMicros);
}

bool WaitForInput(double ms) {
  const bool stop = QdrPageWait(ms) == QdrWaitStop;
  CatchUp();
  return stop;
}

}  // namespace frontend::pacing
