// Conventional memory and its control blocks (48h, 49h, 4Ah), the vector table (25h, 35h)
// and the program's place in memory.
#include "machine/memory.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "machine/private/services.h"
#include "machine/zeroed_pages.h"

namespace machine::dos {
namespace {

// Fresh zero pages for every run: a run touches only the pages it writes.
ZeroedPages Pages(MemoryBytes);
uint8_t* Memory = Pages.data();
std::array<FarPtr, RuntimeVectors.size()> StartupVectors{};
ProgramLayout Layout;
uint16_t Psp = 0;

constexpr FarPtr BiosIret{0xF000, 0xFF53};
constexpr FarPtr DosEntry{0x0070, 0x0400};
constexpr uint16_t EnvironmentParagraphs = 0x10;
constexpr uint16_t PspParagraphs = 0x10;

// A control block: 'M' (more follow) or 'Z' (the last), owner, size in paragraphs.
uint8_t& Kind(uint16_t mcb) {
  return Memory[mcb * 16u];
}
uint16_t Owner(uint16_t mcb) {
  return PeekWord(mcb * 16u + 1);
}
uint16_t Size(uint16_t mcb) {
  return PeekWord(mcb * 16u + 3);
}
void SetOwner(uint16_t mcb, uint16_t owner) {
  PokeWord(mcb * 16u + 1, owner);
}
void SetSize(uint16_t mcb, uint16_t size) {
  PokeWord(mcb * 16u + 3, size);
}
uint16_t Next(uint16_t mcb) {
  return static_cast<uint16_t>(mcb + 1 + Size(mcb));
}

void WriteMcb(uint16_t mcb, uint8_t kind, uint16_t owner, uint16_t size) {
  std::memset(&Memory[mcb * 16u], 0, 16);
  Kind(mcb) = kind;
  SetOwner(mcb, owner);
  SetSize(mcb, size);
}

bool Sound(uint16_t mcb) {
  return (Kind(mcb) == 'M' || Kind(mcb) == 'Z') && Next(mcb) <= ConventionalTop;
}

// The control block of a block segment, if the chain leads to it.
bool FindMcb(uint16_t segment, uint16_t* found) {
  for (uint16_t mcb = FirstMcbSegment;; mcb = Next(mcb)) {
    if (!Sound(mcb)) return false;
    if (mcb + 1 == segment) {
      *found = mcb;
      return true;
    }
    if (Kind(mcb) == 'Z') return false;
  }
}

// Merges free blocks that follow `mcb` into it.
void Coalesce(uint16_t mcb) {
  while (Kind(mcb) == 'M') {
    const uint16_t next = Next(mcb);
    if (!Sound(next) || Owner(next) != 0) return;
    Kind(mcb) = Kind(next);
    SetSize(mcb, static_cast<uint16_t>(Size(mcb) + 1 + Size(next)));
  }
}

// Cuts `mcb` to `size` paragraphs; the rest becomes a free block after it.
void Split(uint16_t mcb, uint16_t size) {
  if (Size(mcb) <= size) return;
  const uint16_t rest = static_cast<uint16_t>(Size(mcb) - size - 1);
  const uint8_t kind = Kind(mcb);
  SetSize(mcb, size);
  Kind(mcb) = 'M';
  WriteMcb(Next(mcb), kind, 0, rest);
  Coalesce(Next(mcb));
}

void WriteEnvironment(uint16_t segment) {
  static constexpr std::string_view Strings("COMSPEC=C:\\COMMAND.COM\0\0\1\0C:\\QUANDREL.EXE\0",
                                            43);
  std::memcpy(&Memory[segment * 16u], Strings.data(), Strings.size());
}

void WritePsp(uint16_t psp, uint16_t parent, uint16_t environment) {
  uint8_t* p = &Memory[psp * 16u];
  std::memset(p, 0, 256);
  p[0] = 0xCD;  // INT 20h
  p[1] = 0x20;
  PokeWord(psp * 16u + 2, ConventionalTop);
  PokeWord(psp * 16u + 0x16, parent);
  PokeWord(psp * 16u + 0x2C, environment);
  p[0x80] = 0;
  p[0x81] = 0x0D;
}

// Stands in for the program's code and data: bytes a lost copy would show as changed, the
// same at every run. A linear congruential sequence, made by eight chains side by side, each
// taking eight steps at once, so that no step waits for the one before it. (Made each run:
// kept as a table, the compiler would carry its 96 KB in every program.)
void FillImage(uint32_t linear) {
  constexpr uint32_t Times = 1103515245u, Plus = 12345u;
  constexpr int Lanes = 8;
  constexpr auto Leap = [] {  // the step taken eight times: seed * times + plus
    uint32_t times = 1, plus = 0;
    for (int k = 0; k < Lanes; ++k) {
      times *= Times;
      plus = plus * Times + Plus;
    }
    return std::pair{times, plus};
  }();
  static_assert(ProgramImageBytes % Lanes == 0);
  uint32_t lane[Lanes];
  uint32_t seed = 0x51D5u;
  for (uint32_t& value : lane) value = seed = seed * Times + Plus;
  uint8_t* const out = Memory + linear;
  for (uint32_t i = 0; i < ProgramImageBytes; i += Lanes) {
    for (int k = 0; k < Lanes; ++k) {
      out[i + k] = static_cast<uint8_t>(lane[k] >> 16);
      lane[k] = lane[k] * Leap.first + Leap.second;
    }
  }
}

}  // namespace

uint8_t* MemoryAt(uint32_t linear) {
  return &Memory[linear & (MemoryBytes - 1)];
}

uint16_t PeekWord(uint32_t linear) {
  return static_cast<uint16_t>(*MemoryAt(linear) | *MemoryAt(linear + 1) << 8);
}

void PokeWord(uint32_t linear, uint16_t value) {
  *MemoryAt(linear) = static_cast<uint8_t>(value);
  *MemoryAt(linear + 1) = static_cast<uint8_t>(value >> 8);
}

uint16_t AllocateMemory(uint16_t paragraphs, uint16_t* segment, uint16_t* largest) {
  *largest = 0;
  for (uint16_t mcb = FirstMcbSegment;; mcb = Next(mcb)) {
    if (!Sound(mcb)) return ArenaTrashed;
    if (Owner(mcb) == 0) {
      Coalesce(mcb);
      if (Size(mcb) >= paragraphs) {
        Split(mcb, paragraphs);
        SetOwner(mcb, Psp);
        *segment = static_cast<uint16_t>(mcb + 1);
        return 0;
      }
      *largest = std::max(*largest, Size(mcb));
    }
    if (Kind(mcb) == 'Z') return NotEnoughMemory;
  }
}

uint16_t FreeMemory(uint16_t segment) {
  uint16_t mcb = 0;
  if (!FindMcb(segment, &mcb)) return InvalidBlock;
  SetOwner(mcb, 0);
  return 0;
}

uint16_t ResizeMemory(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
  *largest = 0;
  uint16_t mcb = 0;
  if (!FindMcb(segment, &mcb)) return InvalidBlock;
  if (paragraphs < Size(mcb) && faults::Strike(faults::Fault::RefusedShrink)) {
    *largest = Size(mcb);
    return NotEnoughMemory;
  }
  if (paragraphs > Size(mcb) && faults::Strike(faults::Fault::RefusedGrowth)) {
    *largest = Size(mcb);
    return NotEnoughMemory;
  }
  const uint16_t owner = Owner(mcb);
  SetOwner(mcb, 1);  // keeps Coalesce from treating it as free
  Coalesce(mcb);
  SetOwner(mcb, owner);
  if (Size(mcb) < paragraphs) {
    *largest = Size(mcb);
    return NotEnoughMemory;
  }
  Split(mcb, paragraphs);
  return 0;
}

uint16_t SetBlockOwner(uint16_t segment, uint16_t owner) {
  uint16_t mcb = 0;
  if (!FindMcb(segment, &mcb)) return InvalidBlock;
  SetOwner(mcb, owner);
  return 0;
}

void FreeBlocksOf(uint16_t psp) {
  for (uint16_t mcb = FirstMcbSegment; Sound(mcb); mcb = Next(mcb)) {
    if (Owner(mcb) == psp) SetOwner(mcb, 0);
    if (Kind(mcb) == 'Z') break;
  }
}

std::vector<MemoryBlock> MemoryBlocks() {
  std::vector<MemoryBlock> blocks;
  for (uint16_t mcb = FirstMcbSegment;; mcb = Next(mcb)) {
    if (!Sound(mcb)) return {};
    blocks.push_back({static_cast<uint16_t>(mcb + 1), Size(mcb), Owner(mcb)});
    if (Kind(mcb) == 'Z') return blocks;
  }
}

uint16_t CurrentPsp() {
  return Psp;
}
void SetCurrentPsp(uint16_t psp) {
  Psp = psp;
}

FarPtr GetVector(uint8_t number) {
  return {PeekWord(number * 4u + 2), PeekWord(number * 4u)};
}

void SetVector(uint8_t number, FarPtr handler) {
  PokeWord(number * 4u, handler.offset);
  PokeWord(number * 4u + 2, handler.segment);
}

FarPtr& SavedStartupVector(int index) {
  return StartupVectors[index];
}

const ProgramLayout& Program() {
  return Layout;
}

void ResetMemory(uint32_t heapBytes) {
  Pages = ZeroedPages(MemoryBytes);
  Memory = Pages.data();
  for (int v = 0; v < 256; ++v) SetVector(static_cast<uint8_t>(v), BiosIret);
  SetVector(0x21, DosEntry);
  SetVector(0x67, {});  // no expanded memory manager until one is installed

  const uint16_t environmentMcb = FirstMcbSegment;
  const uint16_t programMcb = environmentMcb + 1 + EnvironmentParagraphs;
  Layout = {};
  Layout.environment = environmentMcb + 1;
  Layout.psp = programMcb + 1;
  Layout.imageSegment = Layout.psp + PspParagraphs;
  Layout.imageBytes = ProgramImageBytes;
  Layout.heapLinear = Layout.imageSegment * 16u + ProgramImageBytes;
  // One paragraph stays for the control block of the free memory above the program.
  const uint32_t room = (ConventionalTop - 1) * 16u - Layout.heapLinear;
  Layout.heapBytes = std::min(heapBytes, room);
  const uint32_t blockBytes = PspParagraphs * 16u + ProgramImageBytes + Layout.heapBytes;
  const uint16_t programParagraphs = static_cast<uint16_t>((blockBytes + 15) / 16);

  WriteMcb(environmentMcb, 'M', Layout.psp, EnvironmentParagraphs);
  WriteEnvironment(Layout.environment);
  const uint16_t freeMcb = static_cast<uint16_t>(programMcb + 1 + programParagraphs);
  WriteMcb(programMcb, 'M', Layout.psp, programParagraphs);
  WriteMcb(freeMcb, 'Z', 0, static_cast<uint16_t>(ConventionalTop - freeMcb - 1));
  WritePsp(Layout.psp, Layout.psp, Layout.environment);
  FillImage(Layout.imageSegment * 16u);
  Psp = Layout.psp;

  // The run-time library's own handlers, installed as the program starts.
  for (size_t i = 0; i < RuntimeVectors.size(); ++i) {
    StartupVectors[i] = GetVector(RuntimeVectors[i]);
    SetVector(RuntimeVectors[i], {Layout.imageSegment, static_cast<uint16_t>(0x40 + 4 * i)});
  }
}

}  // namespace machine::dos
