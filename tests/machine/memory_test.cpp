// DOS's memory blocks: allocate, free, resize, the refusals and the program's own block.
#include "machine/memory.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "machine/dos.h"
#include "machine/heap.h"

namespace {

namespace dos = machine::dos;

uint16_t FreeParagraphs() {
  uint16_t segment = 0, largest = 0;
  EXPECT_EQ(dos::AllocateMemory(0xFFFF, &segment, &largest), dos::NotEnoughMemory);
  return largest;
}

TEST(Memory, TheProgramOwnsItsPrefixImageAndHeap) {
  machine::Config config;
  config.heapBytes = 100 * 1024;
  harness::OnMachine(
      [] {
        const dos::ProgramLayout& p = dos::Program();
        const auto blocks = dos::MemoryBlocks();
        ASSERT_EQ(blocks.size(), 3u);  // environment, program, free memory
        EXPECT_EQ(blocks[0].segment, p.environment);
        EXPECT_EQ(blocks[1].segment, p.psp);
        EXPECT_EQ(blocks[1].owner, p.psp);
        EXPECT_EQ(blocks[2].owner, 0);
        EXPECT_EQ(blocks[2].segment + blocks[2].paragraphs, dos::ConventionalTop);
        EXPECT_EQ(p.heapLinear + p.heapBytes, (blocks[1].segment + blocks[1].paragraphs) * 16u);
        // The heap hands out the program's own conventional memory.
        auto* block = static_cast<uint8_t*>(machine::heap::GetMem(64));
        EXPECT_EQ(block, dos::MemoryAt(p.heapLinear));
        EXPECT_EQ(dos::MemoryAt(p.psp * 16u)[0], 0xCD);  // INT 20h opens every prefix
      },
      config);
}

TEST(Memory, AllocateFreeAndResize) {
  harness::OnMachine([] {
    const uint16_t before = FreeParagraphs();
    uint16_t a = 0, b = 0, largest = 0;
    ASSERT_EQ(dos::AllocateMemory(0x100, &a, &largest), dos::Ok);
    ASSERT_EQ(dos::AllocateMemory(0x100, &b, &largest), dos::Ok);
    EXPECT_EQ(b, a + 0x101);  // first fit, one control block between
    EXPECT_EQ(FreeParagraphs(), before - 0x202);

    // A block grows only into free memory right above it.
    EXPECT_EQ(dos::ResizeMemory(a, 0x200, &largest), dos::NotEnoughMemory);
    EXPECT_EQ(largest, 0x100);
    EXPECT_EQ(dos::ResizeMemory(b, 0x300, &largest), dos::Ok);
    EXPECT_EQ(dos::ResizeMemory(b, 0xFFFF, &largest), dos::NotEnoughMemory);
    EXPECT_EQ(largest, before - 0x101);  // all the free memory above joins it, control block too
    EXPECT_EQ(dos::ResizeMemory(b, 0x10, &largest), dos::Ok);

    EXPECT_EQ(dos::FreeMemory(a), dos::Ok);
    EXPECT_EQ(dos::FreeMemory(a + 1), dos::InvalidBlock);
    EXPECT_EQ(dos::ResizeMemory(0x1234, 1, &largest), dos::InvalidBlock);
    EXPECT_EQ(dos::FreeMemory(b), dos::Ok);
    EXPECT_EQ(FreeParagraphs(), before);  // the holes merge again
  });
}

TEST(Memory, ProgramBlockShrinksToLetOthersInAndGrowsBack) {
  harness::OnMachine([] {
    const dos::ProgramLayout& p = dos::Program();
    const uint16_t size = dos::MemoryBlocks()[1].paragraphs;
    uint16_t largest = 0, child = 0;
    ASSERT_EQ(dos::ResizeMemory(p.psp, 0x100, &largest), dos::Ok);
    ASSERT_EQ(dos::AllocateMemory(0x200, &child, &largest), dos::Ok);
    EXPECT_EQ(child, p.psp + 0x101) << "the freed memory is the next block's";
    EXPECT_EQ(dos::ResizeMemory(p.psp, size, &largest), dos::NotEnoughMemory);
    EXPECT_EQ(largest, 0x100);
    dos::FreeMemory(child);
    EXPECT_EQ(dos::ResizeMemory(p.psp, size, &largest), dos::Ok);
  });
}

TEST(Memory, DamagedChainIsReported) {
  harness::OnMachine([] {
    *dos::MemoryAt(dos::FirstMcbSegment * 16u) = 'X';
    uint16_t segment = 0, largest = 0;
    EXPECT_EQ(dos::AllocateMemory(1, &segment, &largest), dos::ArenaTrashed);
    EXPECT_TRUE(dos::MemoryBlocks().empty());
  });
}

TEST(Memory, VectorsAndTheRuntimesSavedCopies) {
  harness::OnMachine([] {
    dos::SetVector(0x60, {0x1234, 0x5678});
    EXPECT_EQ(dos::GetVector(0x60), (dos::FarPtr{0x1234, 0x5678}));
    EXPECT_EQ(dos::PeekWord(0x60 * 4), 0x5678);
    // The run time put its own handlers in and kept the system's.
    for (size_t i = 0; i < dos::RuntimeVectors.size(); ++i) {
      EXPECT_EQ(dos::GetVector(dos::RuntimeVectors[i]).segment, dos::Program().imageSegment);
      EXPECT_NE(dos::SavedStartupVector(static_cast<int>(i)).segment, dos::Program().imageSegment);
    }
  });
}

// The program image the swap carries: the run time's pseudo-random bytes, the same in
// every run, from its first byte to its last.
TEST(Memory, TheProgramImageIsItsSequenceOfBytes) {
  harness::OnMachine([] {
    const uint8_t* image = dos::MemoryAt(dos::Program().imageSegment * 16u);
    uint32_t seed = 0x51D5u;
    for (uint32_t i = 0; i < dos::ProgramImageBytes; ++i) {
      seed = seed * 1103515245u + 12345u;
      ASSERT_EQ(image[i], static_cast<uint8_t>(seed >> 16)) << "byte " << i;
    }
    EXPECT_EQ(dos::Program().imageBytes, dos::ProgramImageBytes);
  });
}

}  // namespace
