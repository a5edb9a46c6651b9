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

bool Pace(bool drawn) {
  // Ahead by less than this, the program runs on: a picture waits for its moment, while a
  // present that showed nothing new lets the program run a frame further first, so that an
  // idle polling screen hands the page its turn every other frame.
  const uint64_t slack = drawn ? SleepMicros : machine::clock::FrameMicros + SleepMicros;
  for (;;) {
    const uint64_t real = RealMicros(), now = machine::clock::NowMicros();
    if (real > now + machine::clock::FrameMicros) {
      machine::clock::Advance(real - now);
      return false;
    }
    if (now < real + slack) return false;
    const uint64_t lead = now - real;
    if (lead <= 2 * machine::clock::FrameMicros && !machine::keyboard::InboxEmpty()) return false;
    if (QdrPageWait(static_cast<double>(lead) / 1000) == QdrWaitStop) return true;
  }
}

bool WaitForInput(double ms) {
  const bool stop = QdrPageWait(ms) == QdrWaitStop;
  CatchUp();
  return stop;
}

}  // namespace frontend::pacing
