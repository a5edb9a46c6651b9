// What the machine's services ask of one another, and the resets a run starts with. Neither
// the program nor a host calls these.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "machine/dos.h"
#include "machine/host/faults.h"
#include "machine/host/run.h"

namespace machine {
const Host& CurrentHost();
}  // namespace machine

namespace machine::clock {
void Reset(bool realTime);
// Real time: the host's moment at which the clock reads `micros`.
std::chrono::steady_clock::time_point HostTimeAt(uint64_t micros);
// Real time: the program slept until the clock read `micros`, or less when a key woke it;
// its clock takes over the host's time, at most `micros`.
void SleptUntil(uint64_t micros);
}  // namespace machine::clock

namespace machine::keyboard {
// The keyboard interrupt (INT 09h, and INT 1Bh for Ctrl-Break) for what the inbox received.
// Hosts inject from other threads, so the machine takes it at the program's calls into it:
// key polls and reads, yield points and standard output.
void TakeInterrupt();
void Reset(bool pollsOneByOne);
}  // namespace machine::keyboard

namespace machine::video {
// Whether the program reached video memory or the DAC since the last call (which clears it):
// a key poll between drawing steps is work, not waiting.
bool TakeDrawn();
}  // namespace machine::video

namespace machine::heap {
void Reset(uint32_t bytes);
}  // namespace machine::heap

namespace machine::faults {
// Asked by a service at each call of the kind: true when this call must fail.
bool Strike(Fault fault);
void Reset();
}  // namespace machine::faults

namespace machine::dos {
// The host descriptor behind a handle, -1 when it is not open (device control asks).
int HostDescriptor(Handle handle);
// Maps a host error to the DOS number a program would have seen.
uint16_t FromHostError(int errnoValue);
// True when DOS names on the letter reach the session's directory.
bool DriveHoldsDirectory(char letter);
uint64_t FreeSpaceLimit();  // what LimitFreeSpace set

// EXEC's own steps: a block given to the program being loaded, and every block a program
// owned freed at its end.
uint16_t SetBlockOwner(uint16_t segment, uint16_t owner);
void FreeBlocksOf(uint16_t psp);

// Lays out a fresh megabyte with the program loaded; the heap gets at most `heapBytes`.
void ResetMemory(uint32_t heapBytes);
void ResetDrives();
void ResetExec();
// Drive C on `directory`, or on `writable` laid over it (machine/private/drive_c.h).
void Reset(const std::filesystem::path& directory, const std::filesystem::path& writable,
           uint8_t major);
}  // namespace machine::dos
