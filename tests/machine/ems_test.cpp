// The expanded memory manager: pages, handles, the frame, the page map and its absence.
#include "machine/ems.h"

#include <gtest/gtest.h>

#include <cstring>

#include "harness/on_machine.h"
#include "machine/memory.h"

namespace {

namespace ems = machine::ems;
namespace dos = machine::dos;

// The host address of one physical page in the frame. With the frame at segment 0xD000 and pages
// of 16 KB, page 0 is at 0xD0000 and page 1 at 0xD4000.
uint8_t* Frame(int physical) {
  return dos::MemoryAt(ems::FrameSegment * 16u + static_cast<uint32_t>(physical) * ems::PageBytes);
}

TEST(Ems, PagesKeepTheirContentsThroughTheFrame) {
  machine::Config config;
  config.emsKilobytes = 256;  // 16 pages
  harness::OnMachine(
      [] {
        uint16_t freePages = 0, total = 0, frame = 0, h = 0, h2 = 0;
        ASSERT_EQ(ems::GetPageFrame(&frame), ems::Ok);
        EXPECT_EQ(frame, 0xD000);
        ASSERT_EQ(ems::GetPageCounts(&freePages, &total), ems::Ok);
        EXPECT_EQ(total, 16);
        // Two different refusals: 17 is more than the 16 pages that exist, while 7 would fit in
        // the manager but not in the 6 pages left after 10 are taken.
        EXPECT_EQ(ems::AllocatePages(17, &h), ems::TooManyPages);
        ASSERT_EQ(ems::AllocatePages(10, &h), ems::Ok);
        EXPECT_EQ(ems::AllocatePages(7, &h2), ems::NotEnoughFree);
        for (uint16_t page = 0; page < 10; ++page) {
          ASSERT_EQ(ems::MapPage(0, page, h), ems::Ok);
          // Each logical page is filled through the same physical page with its own number plus 1.
          // No page is left holding 0, so a filled page can't be mistaken for untouched memory.
          std::memset(Frame(0), page + 1, ems::PageBytes);
        }
        ASSERT_EQ(ems::SavePageMap(h), ems::Ok);
        // A handle holds one saved map at a time. It must be restored before it can be saved
        // again, and restoring uses it up, so a second restore below finds nothing.
        EXPECT_EQ(ems::SavePageMap(h), ems::MapAlreadySaved);
        for (uint16_t page = 0; page < 10; ++page) {
          ASSERT_EQ(ems::MapPage(1, page, h), ems::Ok);
          EXPECT_EQ(Frame(1)[0], page + 1);
          EXPECT_EQ(Frame(1)[ems::PageBytes - 1], page + 1);
        }
        ASSERT_EQ(ems::RestorePageMap(h), ems::Ok);  // page 9 back in physical page 0
        EXPECT_EQ(Frame(0)[100], 10);
        EXPECT_EQ(ems::RestorePageMap(h), ems::NoSavedMap);
        // Both limits are tested at the first value outside: the handle owns logical pages 0 to 9,
        // and the frame has physical pages 0 to 3.
        EXPECT_EQ(ems::MapPage(0, 10, h), ems::LogicalPageOutOfRange);
        EXPECT_EQ(ems::MapPage(4, 0, h), ems::PhysicalPageOutOfRange);
        EXPECT_EQ(ems::MapPage(0, 0, 99), ems::BadHandle);
        EXPECT_EQ(ems::FreePages(h), ems::Ok);
        EXPECT_EQ(ems::FreePages(h), ems::BadHandle);
        ems::GetPageCounts(&freePages, &total);
        EXPECT_EQ(freePages, 16);
      },
      config);
}

TEST(Ems, AbsentManagerAnswersNothing) {
  machine::Config config;
  config.emsKilobytes = 0;
  harness::OnMachine(
      [] {
        uint16_t frame = 0, h = 0;
        EXPECT_FALSE(ems::Installed());
        // A program may look for the manager through interrupt vector 0x67, by its calls or by its
        // device name, so all three must agree that it is absent.
        EXPECT_EQ(dos::GetVector(0x67), dos::FarPtr{});
        EXPECT_EQ(ems::GetPageFrame(&frame), ems::Malfunction);
        EXPECT_EQ(ems::AllocatePages(1, &h), ems::Malfunction);
        EXPECT_FALSE(ems::IsDeviceName("EMMXXXX0"));
      },
      config);
}

// Every run starts on fresh memory: what a run left in conventional memory (above what the
// start-up writes) and in expanded memory is gone, and a page never written reads zero.
TEST(Ems, EachRunStartsOnZeroedMemory) {
  machine::Config config;
  config.emsKilobytes = 1024;
  constexpr uint32_t Above = 0x90000;  // high in conventional memory, past the program
  for (int run = 0; run < 2; ++run) {
    harness::OnMachine(
        [run] {
          uint16_t h = 0;
          // 1024 KB is 64 pages of 16 KB, so this takes all of them. Pages 0, 40 and 63 then
          // sample the start, the middle and the end.
          ASSERT_EQ(ems::AllocatePages(64, &h), ems::Ok);
          for (uint16_t page : {0, 40, 63}) {
            ASSERT_EQ(ems::MapPage(0, page, h), ems::Ok);
            for (uint32_t i = 0; i < ems::PageBytes; i += 997) EXPECT_EQ(Frame(0)[i], 0) << run;
            std::memset(Frame(0), 0xA5, ems::PageBytes);
          }
          ASSERT_EQ(ems::MapPage(0, ems::Unmapped, h), ems::Ok);
          // Reading and writing share the step of 331, so the second run looks at exactly the
          // bytes the first one set to 0x5A.
          for (uint32_t i = 0; i < 0x8000; i += 331) {
            EXPECT_EQ(*dos::MemoryAt(Above + i), 0) << run;
            *dos::MemoryAt(Above + i) = 0x5A;
          }
        },
        config);
  }
}

}  // namespace
