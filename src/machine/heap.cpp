/*
 * Hands out blocks from one fixed span by first fit, keeping the bookkeeping outside the span in a
 * sorted map of free ranges. Reset must run first: until then the map is empty and GetMem finds
 * nothing. GetMem carves from the front of a range and FreeMem merges a returned block with its
 * free neighbours; after either change Top is worked out anew from the last free range.
 */
#include "machine/heap.h"

#include <map>
#include <span>

#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/private/services.h"

namespace machine::heap {
namespace {

std::span<uint8_t> Arena;                 // inside the program's block of conventional memory
std::map<uint32_t, uint32_t> FreeBlocks;  // offset -> size, never adjacent
uint32_t Top = 0;                         // end of the highest block in use

uint32_t Rounded(uint32_t size) {
  return (size + Granule - 1) / Granule * Granule;
}

void RecomputeTop() {
  // The top falls when the highest block is given back.
  Top = static_cast<uint32_t>(Arena.size());
  auto last = FreeBlocks.empty() ? FreeBlocks.end() : std::prev(FreeBlocks.end());
  // Only a free range reaching the arena's end lowers the top; holes further down still count as
  // used. In a 64-byte arena, a last range at 40 of size 24 gives Top = 40.
  if (last != FreeBlocks.end() && last->first + last->second == Arena.size()) Top = last->first;
}

}  // namespace

void* GetMem(uint32_t size) {
  if (size == 0 || size > MaxBlock) return nullptr;
  const uint32_t needed = Rounded(size);
  for (auto it = FreeBlocks.begin(); it != FreeBlocks.end(); ++it) {
    if (it->second < needed) continue;
    // Copied out before the erase invalidates `it`. A request for 10 bytes from a 24-byte range at
    // 0 takes 16 and leaves 8 at offset 16.
    const uint32_t offset = it->first;
    const uint32_t rest = it->second - needed;
    FreeBlocks.erase(it);
    if (rest > 0) FreeBlocks[offset + needed] = rest;
    RecomputeTop();
    return Arena.data() + offset;
  }
  return nullptr;
}

void FreeMem(void* block, uint32_t size) {
  if (block == nullptr || size == 0) return;
  auto* p = static_cast<uint8_t*>(block);
  const uint32_t length = Rounded(size);
  if (p < Arena.data() || p + length > Arena.data() + Arena.size() ||
      (p - Arena.data()) % Granule != 0) {
    RunError(204);  // invalid pointer operation
  }
  uint32_t offset = static_cast<uint32_t>(p - Arena.data());
  uint32_t end = offset + length;
  // Free ranges are sorted and disjoint, so this one and its predecessor are enough to find any
  // overlap or neighbour.
  auto next = FreeBlocks.lower_bound(offset);
  if (next != FreeBlocks.end() && next->first < end) RunError(204);  // already free
  if (next != FreeBlocks.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second > offset) RunError(204);
    if (prev->first + prev->second == offset) {
      offset = prev->first;
      // Erasing from a std::map leaves `next` valid for the merge below.
      FreeBlocks.erase(prev);
    }
  }
  if (next != FreeBlocks.end() && next->first == end) {
    end += next->second;
    FreeBlocks.erase(next);
  }
  FreeBlocks[offset] = end - offset;
  RecomputeTop();
}

uint32_t MaxAvail() {
  uint32_t largest = 0;
  for (const auto& [offset, size] : FreeBlocks) largest = std::max(largest, size);
  return largest;
}

uint32_t MemAvail() {
  uint32_t total = 0;
  for (const auto& [offset, size] : FreeBlocks) total += size;
  return total;
}

uint32_t UsedTop() {
  return Top;
}

void Reset(uint32_t bytes) {
  const dos::ProgramLayout& program = dos::Program();
  // Rounding down keeps free sizes multiples of Granule, so a split never leaves an unusable
  // remainder.
  bytes = std::min(bytes, program.heapBytes) / Granule * Granule;
  Arena = std::span<uint8_t>(dos::MemoryAt(program.heapLinear), bytes);
  FreeBlocks.clear();
  if (bytes > 0) FreeBlocks[0] = bytes;
  Top = 0;
}

}  // namespace machine::heap
