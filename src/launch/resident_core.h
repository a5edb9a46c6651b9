// The engine's resident core: the part of the program that stays in memory while the
// rest is swapped out, and the routine that swaps it out, runs the child and swaps it in.
#pragma once

#include <cstdint>
#include <string>

#include "machine/memory.h"

namespace launch {

// The core lies at the start of the program's image, below everything that is swapped
// out; its last 512 bytes are its private stack, where the EXEC data is built.
constexpr uint32_t ResidentCoreBytes = 0x800;
constexpr uint16_t PrivateStackOffset = ResidentCoreBytes - 512;

machine::dos::FarPtr ResidentCoreStart();
// The first byte after the core: where the swapped region begins.
uint32_t SwapRegionLinear();

extern bool SwapMessagesOn;  // the messages flag, kept inside the core

// Byte counts of the last run's copies, for the benchmark and tests.
extern uint32_t LastCopiedOut;
extern uint32_t LastCopiedIn;

// Swaps the region out to the reserved space, frees the program's memory down to the
// core, runs the program with the tail, takes the memory back and swaps the region in.
// Returns the run's status: 0, 1 (copy-out failed or the shrink was refused) or DOS's
// EXEC error. A lost memory block or a failed copy-in ends the program with exit code 1.
int16_t SwapAndRun(const std::string& programPath, const std::string& commandTail);

}  // namespace launch
