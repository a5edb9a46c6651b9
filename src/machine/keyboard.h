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

// The keyboard hardware side, used by hosts. Thread-safe: keys go to an inbox that the
// keyboard interrupt drains into the ring.
void Inject(uint16_t code);
void InjectCtrlBreak();
bool InboxEmpty();
// The keyboard interrupt (INT 09h, and INT 1Bh for Ctrl-Break) for what the inbox received.
// Hosts inject from other threads, so the machine takes it at the program's calls into it:
// key polls and reads, yield points and standard output.
void TakeInterrupt();
// Wakes a real-time read that waits for the inbox (used when a host ends the run).
void Interrupt();
// For real-time hosts: waits up to timeoutMs for the inbox; false when interrupted.
bool WaitForInbox(int timeoutMs);

// INT 1Bh, the Ctrl-Break vector. The program may hook it; the BIOS default does nothing.
void SetBreakHandler(std::function<void()> handler);
std::function<void()> BreakHandler();

void Reset();

}  // namespace machine::keyboard
