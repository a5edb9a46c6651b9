// The program's heap: an arena of configurable size with the run-time allocator's questions.
#pragma once

#include <cstdint>

namespace machine::heap {

constexpr uint32_t Granule = 8;       // blocks are rounded up to this
constexpr uint32_t MaxBlock = 65528;  // largest single block the allocator hands out

// Returns a block of `size` bytes, or nullptr when no free block is large enough.
void* GetMem(uint32_t size);
// Gives a block back; size is the size it was taken with.
void FreeMem(void* block, uint32_t size);
uint32_t MaxAvail();  // the largest free block
uint32_t MemAvail();  // all free bytes
// Bytes from the start of the heap to the top of the used part (what a swap must copy).
uint32_t UsedTop();

}  // namespace machine::heap
