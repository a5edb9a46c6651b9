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
// INT 16h AH=05h: stores a code at the tail; false when the buffer is full.
bool Store(uint16_t code);

// The BIOS data area word at an offset of segment 0040h (the ring's head and tail live there).
uint16_t BdaWord(uint16_t offset);
void SetBdaWord(uint16_t offset, uint16_t value);

// INT 1Bh, the Ctrl-Break vector. The program may hook it; the BIOS default does nothing.
void SetBreakHandler(std::function<void()> handler);
std::function<void()> BreakHandler();

}  // namespace machine::keyboard
