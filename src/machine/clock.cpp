#include "machine/clock.h"

#include <chrono>
#include <thread>

namespace machine::clock {
namespace {

bool RealTime = false;
uint64_t VirtualNow = 0;
uint64_t SleepDebt = 0;  // real time: small waits are gathered into one sleep
std::chrono::steady_clock::time_point RealStart;
uint32_t MidnightTicks = 0;  // the time of day at power-on, in ticks

uint64_t RealNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - RealStart)
                                   .count());
}

}  // namespace

void Reset(bool realTime) {
  RealTime = realTime;
  VirtualNow = 0;
  SleepDebt = 0;
  RealStart = std::chrono::steady_clock::now();
  if (realTime) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t secondsToday =
        std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400;
    MidnightTicks = static_cast<uint32_t>(secondsToday * 1000000 / TickMicros);
  } else {
    MidnightTicks = 0x0F0000;  // a fixed morning, so virtual runs repeat exactly
  }
}

bool IsVirtual() { return !RealTime; }

uint64_t NowMicros() { return RealTime ? RealNow() : VirtualNow; }

void Advance(uint64_t micros) {
  if (!RealTime) {
    VirtualNow += micros;
    return;
  }
  SleepDebt += micros;
  if (SleepDebt >= 1000) {
    std::this_thread::sleep_for(std::chrono::microseconds(SleepDebt));
    SleepDebt = 0;
  }
}

void WaitUntil(uint64_t micros) {
  if (!RealTime) {
    if (micros > VirtualNow) VirtualNow = micros;
    return;
  }
  const uint64_t now = RealNow();
  if (micros > now) std::this_thread::sleep_for(std::chrono::microseconds(micros - now));
}

uint64_t FrameCount() { return NowMicros() / FrameMicros; }

uint32_t BiosTicks() {
  return static_cast<uint32_t>((MidnightTicks + static_cast<uint64_t>(NowMicros() / TickMicros)) %
                               1573040);
}

}  // namespace machine::clock
