#include "machine/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "machine/host/clock.h"
#include "machine/private/services.h"

namespace machine::clock {
namespace {

bool RealTime = false;
uint64_t VirtualNow = 0;
// Real time: the time the program's own waits have used up. A wait ends when the host
// clock reaches it, so a sleep that wakes late is made up by the next wait instead of being
// lost; small waits are gathered until they are worth a sleep.
uint64_t Paced = 0;
constexpr uint64_t SleepMicros = 1000;  // the shortest sleep worth asking the host for
std::chrono::steady_clock::time_point RealStart;
uint32_t MidnightTicks = 0;  // the time of day at power-on, in ticks

uint64_t RealNow() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - RealStart)
                                   .count());
}

// The program's time in real time. When the host clock has run more than a frame ahead
// (the program was busy, or blocked in a key wait), the program's time takes it over.
uint64_t PacedNow(uint64_t host) {
  if (host > Paced + FrameMicros) Paced = host;
  return Paced;
}

void SleepToPaced(uint64_t host) {
  if (Paced >= host + SleepMicros)
    std::this_thread::sleep_until(RealStart + std::chrono::microseconds(Paced));
}

uint64_t TickIndex(uint64_t micros) {
  return static_cast<uint64_t>(micros / TickMicros);
}

}  // namespace

void Reset(bool realTime) {
  RealTime = realTime;
  VirtualNow = 0;
  Paced = 0;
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

bool IsVirtual() {
  return !RealTime;
}

uint64_t NowMicros() {
  return RealTime ? PacedNow(RealNow()) : VirtualNow;
}

void Advance(uint64_t micros) {
  if (!RealTime) {
    VirtualNow += micros;
    return;
  }
  const uint64_t host = RealNow();
  Paced = PacedNow(host) + micros;
  SleepToPaced(host);
}

void WaitUntil(uint64_t micros) {
  if (!RealTime) {
    if (micros > VirtualNow) VirtualNow = micros;
    return;
  }
  const uint64_t host = RealNow();
  if (micros > PacedNow(host)) Paced = micros;
  if (Paced > host) std::this_thread::sleep_until(RealStart + std::chrono::microseconds(Paced));
}

std::chrono::steady_clock::time_point HostTimeAt(uint64_t micros) {
  return RealStart + std::chrono::microseconds(micros);
}

void SleptUntil(uint64_t micros) {
  Paced = std::max(Paced, std::min(micros, RealNow()));
}

uint64_t FrameCount() {
  return NowMicros() / FrameMicros;
}

uint32_t BiosTicks() {
  return static_cast<uint32_t>((MidnightTicks + TickIndex(NowMicros())) % 1573040);
}

uint64_t NextTickStart(uint64_t micros) {
  const uint64_t tick = TickIndex(micros);
  // From the exact edge, then settled on whole microseconds the way BiosTicks counts them.
  uint64_t edge = static_cast<uint64_t>(static_cast<double>(tick + 1) * TickMicros);
  while (edge > micros + 1 && TickIndex(edge - 1) > tick) --edge;
  while (TickIndex(edge) <= tick) ++edge;
  return edge;
}

}  // namespace machine::clock
