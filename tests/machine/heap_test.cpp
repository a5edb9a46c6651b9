/*
 * Takes and frees blocks inside a simulated machine run and checks the heap's figures after each
 * step, then checks the exit code of a run that frees one block twice.
 */
#include "machine/heap.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"

namespace {

namespace heap = machine::heap;

TEST(Heap, LargestBlockTotalFreeAndMerging) {
  machine::Config config;
  config.heapBytes = 16000;
  harness::OnMachine(
      [] {
        EXPECT_EQ(heap::MaxAvail(), 16000u);
        void* a = heap::GetMem(4000);
        void* b = heap::GetMem(4000);
        void* c = heap::GetMem(4000);
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(heap::MemAvail(), 4000u);
        // One byte more than is left: the request returns null and takes nothing, since the next
        // free brings the total to exactly 8000.
        EXPECT_EQ(heap::GetMem(4001), nullptr);
        heap::FreeMem(b, 4000);
        EXPECT_EQ(heap::MemAvail(), 8000u);
        EXPECT_EQ(heap::MaxAvail(), 4000u);  // two holes of 4000
        heap::FreeMem(a, 4000);
        EXPECT_EQ(heap::MaxAvail(), 8000u);  // neighbours merge
        heap::FreeMem(c, 4000);
        EXPECT_EQ(heap::MaxAvail(), 16000u);
        EXPECT_EQ(heap::UsedTop(), 0u);
        EXPECT_EQ(heap::GetMem(0), nullptr);
        EXPECT_EQ(heap::GetMem(70000), nullptr);
      },
      config);
}

TEST(Heap, FreeingWhatWasNotTakenIsAnInvalidPointerOperation) {
  const auto run = harness::OnMachine([] {
    void* a = heap::GetMem(64);
    heap::FreeMem(a, 64);
    heap::FreeMem(a, 64);
  });
  EXPECT_EQ(run.exitCode, 204);
}

}  // namespace
