// The BIOS keyboard: the 16-word type-ahead ring in the BIOS data area and INT 16h.
#pragma once

#include <cstdint>
#include <functional>

namespace machine::keyboard {

// BIOS data area offsets (segment 0040h).
constexpr uint16_t HeadOffset = 0x1A, TailOffset = 0x1C;
constexpr uint16_t RingStart = 0x1E, RingEnd = 0x3E;  // one past the last byte
constexpr uint16_t BreakFlagOffset = 0x71;

// INT 16h AH=01h: true when a key waits; the code stays in the buffer.
bool Peek(uint16_t* code = nullptr);
// INT 16h AH=00h: waits for a key and removes it.
uint16_t Read();

// A polling wait: function 01h asked again and again until a key waits or the clock reaches
// `untilMicros`, whichever comes first; true when a key waits (it stays in the buffer).
// Every poll counts as Peek's does, a second of them with nothing else done included (the
// host is told of a key wait there), and hosts see the presents of every display frame the
// polls cross; but the machine makes only the polls that show: in virtual time the clock
// jumps to the deadline, the next display frame or the point where the wait is declared,
// and in real time the program sleeps until then or until a key comes. `idleMicros`, when
// given, gains the time the polls that found no key took.
constexpr uint64_t NoDeadline = ~uint64_t{0};
bool PollUntil(uint64_t untilMicros, uint64_t* idleMicros = nullptr);
// INT 16h AH=05h: stores a code at the tail; false when the buffer is full.
bool Store(uint16_t code);

// The BIOS data area word at an offset of segment 0040h (the ring's head and tail live there).
uint16_t BdaWord(uint16_t offset);
void SetBdaWord(uint16_t offset, uint16_t value);

// INT 1Bh, the Ctrl-Break vector. The program may hook it; the BIOS default does nothing.
void SetBreakHandler(std::function<void()> handler);
std::function<void()> BreakHandler();

}  // namespace machine::keyboard
