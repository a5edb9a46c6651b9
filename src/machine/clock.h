// Time on the machine: virtual (advanced by the program's own waits) or real.
#pragma once

#include <cstdint>

namespace machine::clock {

constexpr double FrameHz = 70.086;       // VGA vertical refresh in modes 3, 10h, 13h
constexpr uint64_t FrameMicros = 14268;  // one display frame
constexpr uint64_t RetraceMicros = 64;   // vertical retrace at the end of a frame
constexpr double TickMicros = 54925.4;   // BIOS timer tick (18.2065 Hz)
constexpr uint64_t PollMicros = 10;      // cost of one keyboard poll

uint64_t NowMicros();
// Lets time pass: in virtual time the clock jumps, in real time the caller sleeps (late
// wake-ups are made up by the next wait, so waits add up to the host clock's time).
void Advance(uint64_t micros);
void WaitUntil(uint64_t micros);
bool IsVirtual();
uint32_t BiosTicks();  // timer ticks since midnight (0040:006C)
// The first whole microsecond after `micros` that lies in a later timer tick.
uint64_t NextTickStart(uint64_t micros);

}  // namespace machine::clock
