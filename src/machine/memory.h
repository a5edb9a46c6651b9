// The first megabyte: conventional memory with DOS's memory control blocks, the interrupt
// vector table, and where the running program's prefix, image and heap lie.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace machine::dos {

struct FarPtr {
  uint16_t segment = 0, offset = 0;
  bool operator==(const FarPtr&) const = default;
};
constexpr uint32_t Linear(FarPtr p) {
  return p.segment * 16u + p.offset;
}
constexpr FarPtr FromLinear(uint32_t linear) {
  return {static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 15)};
}

constexpr uint32_t MemoryBytes = 0x100000;
constexpr uint16_t ConventionalTop = 0xA000;  // first segment past conventional memory
constexpr uint16_t FirstMcbSegment = 0x0600;  // below: vectors, BIOS data, DOS itself

enum MemoryError : uint16_t {
  ArenaTrashed = 7,
  NotEnoughMemory = 8,
  InvalidBlock = 9,
  BadEnvironment = 10,
  BadFormat = 11,
};

// The byte at a linear address of the megabyte (addresses wrap at 1 MB).
uint8_t* MemoryAt(uint32_t linear);
inline uint8_t* MemoryAt(FarPtr p) {
  return MemoryAt(Linear(p));
}
uint16_t PeekWord(uint32_t linear);
void PokeWord(uint32_t linear, uint16_t value);

// 48h: a block of `paragraphs` owned by the current program; on error 8 `largest` holds
// the largest block DOS could give.
uint16_t AllocateMemory(uint16_t paragraphs, uint16_t* segment, uint16_t* largest);
uint16_t FreeMemory(uint16_t segment);  // 49h
// 4Ah: grows into free memory above or shrinks; on error 8 `largest` holds what fits.
uint16_t ResizeMemory(uint16_t segment, uint16_t paragraphs, uint16_t* largest);

struct MemoryBlock {
  uint16_t segment = 0;     // of the block (its control block is one paragraph below)
  uint16_t paragraphs = 0;  // word at offset 3 of the control block
  uint16_t owner = 0;       // prefix segment of the owner, 0 = free
};
// The chain from the first control block; empty when it is damaged.
std::vector<MemoryBlock> MemoryBlocks();

uint16_t CurrentPsp();  // 62h
void SetCurrentPsp(uint16_t psp);

// 35h and 25h.
FarPtr GetVector(uint8_t number);
void SetVector(uint8_t number, FarPtr handler);

// The vectors the run-time library takes over at start-up, and its copies of the values
// it found there.
constexpr std::array<uint8_t, 19> RuntimeVectors = {0x00, 0x02, 0x1B, 0x21, 0x23, 0x24, 0x34,
                                                    0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B,
                                                    0x3C, 0x3D, 0x3E, 0x3F, 0x75};
FarPtr& SavedStartupVector(int index);  // index into RuntimeVectors

// The program that the machine runs: its prefix, then its image (code, data, stack), then
// its heap, all inside its one memory block.
struct ProgramLayout {
  uint16_t psp = 0;
  uint16_t environment = 0;
  uint16_t imageSegment = 0;
  uint32_t imageBytes = 0;
  uint32_t heapLinear = 0;
  uint32_t heapBytes = 0;
};
const ProgramLayout& Program();
constexpr uint32_t ProgramImageBytes = 96 * 1024;

}  // namespace machine::dos
