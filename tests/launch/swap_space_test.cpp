// Reserving swap space: expanded memory by pages, the swap file and where it may go, the
// diskette test, the expanded memory probe, and giving it all back.
#include "launch/swap_space.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "launch/resident_core.h"
#include "launch/swap_engine.h"
#include "machine/drives.h"
#include "machine/ems.h"
#include "machine/exec.h"
#include "machine/memory.h"
#include "machine/video.h"

namespace {

namespace dos = machine::dos;
namespace ems = machine::ems;

// The default of 1024 kilobytes is 64 pages of 16 kilobytes, more than the largest swap in these
// tests needs. Passing 0 gives a machine with no expanded memory.
machine::Config In(const harness::TempDir& dir, uint32_t emsKilobytes = 1024) {
  machine::Config config;
  config.directory = dir.path();
  config.emsKilobytes = emsKilobytes;
  return config;
}

// ReserveSwapSpace is given the top of the region, not a size. Counting from the region's start
// makes the swap exactly this many bytes long, so TopAfter(300000) gives a SwapBytes of 300000.
dos::FarPtr TopAfter(uint32_t bytes) {
  return dos::FromLinear(launch::SwapRegionLinear() + bytes);
}

// The tests compare two of these counts, since the difference is the number of pages held.
uint16_t FreePages() {
  uint16_t freePages = 0, total = 0;
  ems::GetPageCounts(&freePages, &total);
  return freePages;
}

TEST(SwapSpace, ExpandedMemoryBySixteenKilobytePages) {
  harness::TempDir dir;
  harness::OnMachine(
      [] {
        launch::InitSwapEngine();
        const uint16_t before = FreePages();
        ASSERT_TRUE(launch::ReserveSwapSpace(TopAfter(300000), "SWAP.QDR"));
        EXPECT_TRUE(launch::EmsReserved);
        EXPECT_FALSE(launch::SwapFileReserved);
        EXPECT_EQ(launch::SwapBytes, 300000u);
        // 300000 / 16384 is a little over 18.3, and a part of a page takes a whole one: 19.
        EXPECT_EQ(before - FreePages(), 19);
        EXPECT_FALSE(launch::SwapMessagesOn) << "quiet with expanded memory";
        launch::ReleaseSwapSpace();
        EXPECT_EQ(FreePages(), before);
        EXPECT_FALSE(launch::EmsReserved);
        launch::ReleaseSwapSpace();  // nothing reserved: nothing happens
      },
      In(dir));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "SWAP.QDR"));
}

// Three ways to end up with the file: no expanded memory, 256 kilobytes or 16 pages where 19 are
// needed, and enough of it but switched off by UseExpandedMemory.
TEST(SwapSpace, FileWhenExpandedMemoryIsAbsentTooSmallOrNotWanted) {
  struct Case {
    uint32_t emsKilobytes;
    bool useExpanded;
  };
  for (const Case c : {Case{0, true}, Case{256, true}, Case{1024, false}}) {
    harness::TempDir dir;
    dir.Write("swap.qdr", "old");
    // The old file is protected twice, by host permissions here and by DOS attributes below, and
    // reserving must still replace it.
    std::filesystem::permissions(dir.path() / "swap.qdr", std::filesystem::perms::owner_read);
    harness::OnMachine(
        [&] {
          launch::InitSwapEngine();
          launch::UseExpandedMemory = c.useExpanded;
          dos::SetAttributes("swap.qdr", dos::ReadOnly | dos::Hidden);
          ASSERT_TRUE(launch::ReserveSwapSpace(TopAfter(300000), "SWAP.QDR"));
          EXPECT_TRUE(launch::SwapFileReserved);
          EXPECT_TRUE(launch::SwapMessagesOn);
          uint8_t attributes = 0;
          ASSERT_EQ(dos::GetAttributes("SWAP.QDR", &attributes), dos::Ok);
          // The new file is hidden and system, and the old one's read-only mark must not carry
          // over. The mask keeps other attribute bits out of the comparison.
          EXPECT_EQ(attributes & (dos::Hidden | dos::System | dos::ReadOnly),
                    dos::Hidden | dos::System);
          launch::ReleaseSwapSpace();
          EXPECT_EQ(dos::GetAttributes("SWAP.QDR", &attributes), dos::FileNotFound);
        },
        In(dir, c.emsKilobytes));
    // Empty means that the old file went too, and was not put back under its small-letter name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.emsKilobytes;
  }
}

// The machine has no expanded memory, so each attempt has to go to a file. The diskette is refused
// whether it is the current drive or is named in the path, until SwapToFloppyAllowed is set.
TEST(SwapSpace, NoSwapFileOnADiskette) {
  harness::TempDir dir;
  harness::OnMachine(
      [] {
        launch::InitSwapEngine();
        dos::PlaceDirectoryOn('A', dos::DriveKind::Diskette);
        dos::SetCurrentDrive(0);
        EXPECT_FALSE(launch::ReserveSwapSpace(TopAfter(1000), "SWAP.QDR"));
        EXPECT_FALSE(launch::ReserveSwapSpace(TopAfter(1000), "A:SWAP.QDR"));
        launch::SwapToFloppyAllowed = true;
        EXPECT_TRUE(launch::ReserveSwapSpace(TopAfter(1000), "SWAP.QDR"));
        launch::ReleaseSwapSpace();
      },
      In(dir, 0));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The drive that counts is the one in the name, in either case of letter; the current drive
// decides when the name has none.
TEST(SwapSpace, DriveLetterInTheNameChoosesTheDrive) {
  harness::TempDir dir;
  harness::OnMachine(
      [] {
        launch::InitSwapEngine();
        // C: holds the files; the current drive is the diskette.
        dos::SetCurrentDrive(0);
        EXPECT_FALSE(launch::ReserveSwapSpace(TopAfter(1000), "SWAP.QDR"));
        EXPECT_TRUE(launch::ReserveSwapSpace(TopAfter(1000), "c:SWAP.QDR"));
        launch::ReleaseSwapSpace();
        EXPECT_FALSE(launch::ReserveSwapSpace(TopAfter(1000), "Q:SWAP.QDR")) << "no such drive";
        EXPECT_FALSE(launch::ReserveSwapSpace(TopAfter(1000), ""));
        // The same drive and name were accepted above with 1000 bytes, so the refusal comes from
        // the size alone.
        EXPECT_FALSE(launch::ReserveSwapSpace(TopAfter(0), "c:SWAP.QDR")) << "nothing to swap";
      },
      In(dir, 0));
}

// The room must be more than the swap, not equal to it: for 5000 bytes, 5000 free is refused and
// 5001 is enough. A refusal must leave no file behind either.
TEST(SwapSpace, FileOnlyWhereTheDiskHasMoreRoomThanTheSwap) {
  struct Case {
    uint64_t free;
    bool reserved;
  };
  for (const Case c : {Case{4999, false}, Case{5000, false}, Case{5001, true}}) {
    harness::TempDir dir;
    bool reserved = false;
    harness::OnMachine(
        [&] {
          launch::InitSwapEngine();
          dos::LimitFreeSpace(c.free);
          reserved = launch::ReserveSwapSpace(TopAfter(5000), "SWAP.QDR");
          // Called whether or not the reservation succeeded; with nothing held it does nothing.
          launch::ReleaseSwapSpace();
        },
        In(dir, 0));
    EXPECT_EQ(reserved, c.reserved) << c.free << " bytes free";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << c.free << " bytes free";
  }
}

// The kind of drive counts, not its letter: a SUBST letter answers for the drive behind it, so E:
// follows A: and F: follows C:. A letter without a drive and a character that is no letter both
// give false.
TEST(SwapSpace, DisketteDrivesByTheirParameters) {
  harness::OnMachine([] {
    dos::SetDriveKind('D', dos::DriveKind::RamDisk);
    dos::Subst('E', 'A');
    dos::Subst('F', 'C');
    EXPECT_TRUE(launch::IsDisketteDrive('A'));
    EXPECT_TRUE(launch::IsDisketteDrive('a'));
    EXPECT_FALSE(launch::IsDisketteDrive('B')) << "no drive";
    EXPECT_FALSE(launch::IsDisketteDrive('C'));
    EXPECT_FALSE(launch::IsDisketteDrive('D')) << "one FAT: a RAM disk";
    EXPECT_TRUE(launch::IsDisketteDrive('E')) << "a SUBST letter on the diskette";
    EXPECT_FALSE(launch::IsDisketteDrive('F'));
    EXPECT_FALSE(launch::IsDisketteDrive('1'));
  });
}

TEST(SwapSpace, ExpandedMemoryProbe) {
  harness::OnMachine([] { EXPECT_TRUE(launch::ExpandedMemoryPresent()); });
  machine::Config none;
  none.emsKilobytes = 0;
  harness::OnMachine([] { EXPECT_FALSE(launch::ExpandedMemoryPresent()); }, none);
  harness::OnMachine([] {
    // Interrupt 0x67 is the entry to the expanded memory manager. This machine still has the
    // memory, but with the vector cleared the probe must answer no instead of calling through it.
    dos::SetVector(0x67, {});  // a manager nobody can call
    EXPECT_FALSE(launch::ExpandedMemoryPresent());
  });
}

// Neither program releases its swap space before it halts, so giving it back is left to the exit
// procedures.
TEST(SwapSpace, ExitProcedureGivesBackWhatIsHeld) {
  harness::TempDir dir;
  uint16_t handlesAfter = 99;
  harness::OnMachine(
      [&] {
        launch::InitSwapEngine();
        ASSERT_TRUE(launch::ReserveSwapSpace(TopAfter(5000), "SWAP.QDR"));
        // Exit procedures run last added first, so this one looks before the engine's own, and the
        // 1 expected below is the handle of the swap still open.
        machine::AddExitProc([&] { handlesAfter = ems::OpenHandles(); });  // runs first
        machine::Halt(3);
      },
      In(dir));
  EXPECT_EQ(handlesAfter, 1);
  harness::OnMachine(
      [] {
        launch::InitSwapEngine();
        // Forces the file in the second run, where an empty directory afterwards is the proof that
        // it was given back.
        launch::UseExpandedMemory = false;
        ASSERT_TRUE(launch::ReserveSwapSpace(TopAfter(5000), "SWAP.QDR"));
        machine::Halt(0);
      },
      In(dir));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the swap file went at the end";
}

}  // namespace

namespace {

// The swap messages, when on, go to the console at the cursor and leave nothing behind.
TEST(SwapMessages, WrittenAndErasedAroundTheRun) {
  struct Case {
    uint32_t emsKilobytes;
    bool quiet;
    bool shown;
  };
  // The quiet setting matters only when expanded memory is used: the first case asks for quiet,
  // but swaps to a file and shows its messages all the same.
  for (const Case c : {Case{0, true, true}, Case{1024, false, true}, Case{1024, true, false}}) {
    harness::TempDir dir;
    std::string row;
    uint8_t cursorRow = 0, cursorColumn = 0;
    int16_t result = 0;
    const auto run = harness::OnMachine(
        [&] {
          launch::InitSwapEngine();
          launch::QuietWithExpandedMemory = c.quiet;
          machine::video::SetCursorPosition(5, 10);
          dos::SetEnvironmentVariable("COMSPEC", "");  // swapped out and in, nothing run
          result = launch::RunSwapped("temp.exe", true, "SWAP.QDR");
          const uint8_t* text = machine::video::TextMemory();
          // Row 6 is the line below the cursor's, where the swapping-in message went after its
          // line feed. A row is 160 bytes, and the step of 2 takes the characters and skips the
          // attributes.
          for (int k = 0; k < 80 * 2; k += 2) row.push_back(static_cast<char>(text[6 * 160 + k]));
          cursorRow = machine::video::Current().cursorRow;
          cursorColumn = machine::video::Current().cursorColumn;
        },
        In(dir, c.emsKilobytes));
    EXPECT_EQ(result, 2);
    // Each message is erased by a carriage return, as many spaces as it has characters (15 for the
    // first, 14 for the second), and another carriage return.
    const std::string expected = std::string("Swapping out...") + "\r" + std::string(15, ' ') +
                                 "\r" + "\r\nSwapping in..." + "\r" + std::string(14, ' ') + "\r";
    EXPECT_EQ(run.stdoutText, c.shown ? expected : "") << c.emsKilobytes;
    EXPECT_EQ(row, std::string(80, ' ')) << "the swapping-in line is blank again";
    EXPECT_EQ(cursorRow, 5) << "the cursor is back";
    // Where the first erase left it: its carriage return went to the start of the line.
    EXPECT_EQ(cursorColumn, c.shown ? 0 : 10);
  }
}

}  // namespace
