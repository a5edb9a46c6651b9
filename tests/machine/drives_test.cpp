// The drive table: parameter blocks, media bytes, the current drive, SUBST letters, names
// with drive letters, free space and device control.
#include "machine/drives.h"

#include <gtest/gtest.h>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/ems.h"
#include "machine/host/drives.h"
#include "machine/host/ems.h"
#include "machine/host/run.h"

namespace {

namespace dos = machine::dos;

TEST(Drives, ParameterBlocksOfTheDrives) {
  struct Case {
    char letter;
    // When this is false the rest of the row is not compared, because the loop goes on to the next
    // drive once both calls have refused.
    bool valid;
    uint8_t drive, media, fats;
    uint16_t highestCluster;
  };
  const Case cases[] = {
      {'A', true, 0, 0xF0, 2, 2848}, {'B', false, 0, 0, 0, 0},      {'C', true, 2, 0xF8, 2, 51000},
      {'D', true, 3, 0xF8, 1, 1000}, {'E', true, 0, 0xF0, 2, 2848},  // SUBST E: A:
  };
  harness::OnMachine([&] {
    // The rows for D: and E: depend on these two calls. E: stands for A:, so its block must carry
    // A:'s drive number, media byte and cluster count.
    dos::SetDriveKind('D', dos::DriveKind::RamDisk);
    dos::Subst('E', 'A');
    for (const Case& c : cases) {
      dos::FarPtr block;
      uint8_t media = 0;
      // The calls number drives from 1, while the drive byte in the block counts from 0: C: is
      // asked for as 3 and its block says 2.
      const uint8_t number = static_cast<uint8_t>(c.letter - 'A' + 1);
      ASSERT_EQ(dos::GetDriveParameters(number, &block), c.valid) << c.letter;
      ASSERT_EQ(dos::GetAllocationInfo(number, &media), c.valid) << c.letter;
      if (!c.valid) continue;
      // The call returns a segment and offset. Linear turns them into one flat address, and the
      // Dpb constants are offsets from it.
      const uint32_t at = dos::Linear(block);
      EXPECT_EQ(*dos::MemoryAt(at + dos::DpbDrive), c.drive) << c.letter;
      EXPECT_EQ(*dos::MemoryAt(at + dos::DpbMedia), c.media) << c.letter;
      EXPECT_EQ(media, c.media) << c.letter;
      EXPECT_EQ(*dos::MemoryAt(at + dos::DpbFatCount), c.fats) << c.letter;
      EXPECT_EQ(dos::PeekWord(at + dos::DpbHighestCluster), c.highestCluster) << c.letter;
    }
    // 26 is Z:, so 27 is the first number past the alphabet. The null pointer means the refusal
    // must come before any result is written.
    EXPECT_FALSE(dos::GetDriveParameters(27, nullptr));
  });
}

TEST(Drives, TheDirectoryOnAnotherDriveAndSubstLetters) {
  harness::TempDir dir;
  dir.Write("FILE.TXT", "x");
  machine::Config config;
  config.directory = dir.path();
  harness::OnMachine(
      [] {
        uint8_t attributes = 0;
        uint64_t bytes = 0;
        EXPECT_EQ(dos::CurrentDrive(), 2);
        EXPECT_EQ(dos::GetAttributes("C:FILE.TXT", &attributes), dos::Ok);
        EXPECT_EQ(dos::GetAttributes("A:FILE.TXT", &attributes), dos::InvalidDrive);
        EXPECT_EQ(dos::FreeSpace(1, &bytes), dos::InvalidDrive) << "no disk of the session in A:";
        EXPECT_EQ(dos::FreeSpace(3, &bytes), dos::Ok);
        EXPECT_GT(bytes, 0u);
        // S: becomes a second name for C:. FreeSpace counts from 1, so S: is 19 below, just as C:
        // was 3.
        dos::Subst('S', 'C');
        EXPECT_EQ(dos::GetAttributes("s:\\FILE.TXT", &attributes), dos::Ok);
        EXPECT_EQ(dos::FreeSpace(19, &bytes), dos::Ok);

        // The session's directory moves rather than being copied: A: now reaches FILE.TXT and C:
        // is refused, the reverse of the checks above.
        dos::PlaceDirectoryOn('A', dos::DriveKind::Diskette);
        // Drives are numbered from 0 here, so this selects A:. The name without a letter and
        // FreeSpace(0) below then both follow the current drive.
        dos::SetCurrentDrive(0);
        EXPECT_EQ(dos::CurrentDrive(), 0);
        EXPECT_EQ(dos::GetAttributes("A:FILE.TXT", &attributes), dos::Ok);
        EXPECT_EQ(dos::GetAttributes("FILE.TXT", &attributes), dos::Ok);
        EXPECT_EQ(dos::GetAttributes("C:FILE.TXT", &attributes), dos::InvalidDrive);
        EXPECT_EQ(dos::FreeSpace(0, &bytes), dos::Ok);
        dos::SetCurrentDrive(1);  // B: does not exist: the current drive stays
        EXPECT_EQ(dos::CurrentDrive(), 0);
      },
      config);
}

TEST(Drives, DeviceControlTellsTheManagerFromAFile) {
  harness::TempDir dir;
  dir.Write("FILE.TXT", "x");
  machine::Config config;
  config.directory = dir.path();
  harness::OnMachine(
      [] {
        dos::Handle device = 0, file = 0;
        ASSERT_EQ(dos::Open("EMMXXXX0", dos::ReadWriteAccess, &device), dos::Ok);
        ASSERT_EQ(dos::Open("FILE.TXT", dos::ReadAccess, &file), dos::Ok);
        uint16_t info = 0;
        uint8_t status = 0;
        ASSERT_EQ(dos::IoctlDeviceInfo(device, &info), dos::Ok);
        // Bit 7 of the information word is set for a device and clear for a file. A program needs
        // this test because a file could also carry the manager's name.
        EXPECT_TRUE(info & 0x80);
        ASSERT_EQ(dos::IoctlDeviceInfo(file, &info), dos::Ok);
        EXPECT_FALSE(info & 0x80);
        EXPECT_EQ(dos::IoctlOutputStatus(device, &status), dos::Ok);
        EXPECT_EQ(status, 0xFF);
        dos::Close(device);
        EXPECT_EQ(dos::IoctlDeviceInfo(device, &info), dos::InvalidHandle);
        // After a reset to no expanded memory the manager is gone, and its device name is looked
        // up like that of a missing file.
        machine::ems::Reset(0);
        EXPECT_EQ(dos::Open("EMMXXXX0", dos::ReadWriteAccess, &device), dos::FileNotFound);
      },
      config);
}

}  // namespace
