// The drive table and the calls that read it.
#include "machine/drives.h"

#include <sys/stat.h>

#include <array>
#include <cstring>

namespace machine::dos {
namespace {

// One slot per letter, A at index 0. A slot counts as a drive when it has a kind or stands for
// another letter; with neither, the letter does not exist.
struct Drive {
  DriveKind kind = DriveKind::None;
  bool holdsDirectory = false;
  int standsFor = -1;  // a redirected letter: the drive it shows
};

// Every slot starts empty, so no letter is valid until ResetDrives or one of the setters fills it.
std::array<Drive, 26> Drives{};
uint8_t Current = 2;
uint64_t FreeLimit = UINT64_MAX;

// The drive parameter blocks live in DOS's own memory.
constexpr uint32_t DpbArea = 0x0070 * 16u + 0x1000;
// Spacing of the blocks, one per table index, so two drives never share one: C, index 2, has its
// block at 0x1700 + 2 * 0x40 = 0x1780.
constexpr uint32_t DpbBytes = 0x40;

struct Geometry {
  uint8_t media, fats;
  uint16_t sectorsPerFat, highestCluster;
};

Geometry GeometryOf(DriveKind kind) {
  switch (kind) {
    case DriveKind::Diskette:
      return {0xF0, 2, 9, 2848};  // 3.5" 1.44 MB
    case DriveKind::RamDisk:
      return {0xF8, 1, 1, 1000};
    default:
      return {0xF8, 2, 200, 51000};
  }
}

// Follows redirections to the drive at the end of the chain. Subst can form a loop, such as D to E
// and E to D; the limit of 26 hops, one per letter, ends the walk there.
int Physical(int index) {
  for (int hops = 0; hops < 26 && Drives[index].standsFor >= 0; ++hops)
    index = Drives[index].standsFor;
  return index;
}

// 0 = current, 1 = A: the table index, or -1.
int Index(uint8_t drive) {
  // Current counts from 0 but the argument from 1, so 3 gives index 2, drive C.
  const int index = drive == 0 ? Current : drive - 1;
  if (index < 0 || index >= 26) return -1;
  if (Drives[index].kind == DriveKind::None && Drives[index].standsFor < 0) return -1;
  return index;
}

int LetterIndex(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
}

}  // namespace

bool GetDriveParameters(uint8_t drive, FarPtr* block) {
  const int index = Index(drive);
  if (index < 0) return false;
  const int physical = Physical(index);
  const Geometry g = GeometryOf(Drives[physical].kind);
  const uint32_t at = DpbArea + static_cast<uint32_t>(physical) * DpbBytes;
  // The block is built afresh on each call, so changes a program made to it are lost.
  std::memset(MemoryAt(at), 0, DpbBytes);
  *MemoryAt(at + DpbDrive) = static_cast<uint8_t>(physical);
  *MemoryAt(at + 1) = 0;
  PokeWord(at + 2, 512);
  *MemoryAt(at + DpbFatCount) = g.fats;
  PokeWord(at + DpbHighestCluster, g.highestCluster);
  PokeWord(at + DpbSectorsPerFat, g.sectorsPerFat);
  *MemoryAt(at + DpbMedia) = g.media;
  *block = FromLinear(at);
  return true;
}

bool GetAllocationInfo(uint8_t drive, uint8_t* media) {
  const int index = Index(drive);
  if (index < 0) return false;
  *media = GeometryOf(Drives[Physical(index)].kind).media;
  return true;
}

void SetCurrentDrive(uint8_t drive) {
  if (drive < 26 && (Drives[drive].kind != DriveKind::None || Drives[drive].standsFor >= 0)) {
    Current = drive;
  }
}

uint8_t CurrentDrive() {
  return Current;
}

void PlaceDirectoryOn(char letter, DriveKind kind) {
  const int index = LetterIndex(letter);
  if (index < 0) return;
  // Clearing the flag everywhere first keeps it on one drive at most.
  for (auto& drive : Drives) drive.holdsDirectory = false;
  Drives[index] = {kind, true, -1};
}

void Subst(char letter, char target) {
  const int index = LetterIndex(letter), to = LetterIndex(target);
  if (index < 0 || to < 0 || index == to) return;
  // The whole slot is replaced: a letter that held the directory gives it up, and no other drive
  // takes it over.
  Drives[index] = {DriveKind::None, false, to};
}

void SetDriveKind(char letter, DriveKind kind) {
  const int index = LetterIndex(letter);
  // Only the kind changes; a redirected letter still shows its target, since Physical looks at
  // standsFor alone.
  if (index >= 0) Drives[index].kind = kind;
}

void LimitFreeSpace(uint64_t bytes) {
  FreeLimit = bytes;
}

uint64_t FreeSpaceLimit() {
  return FreeLimit;
}

bool DriveHoldsDirectory(char letter) {
  const int index = LetterIndex(letter);
  if (index < 0) return false;
  if (Drives[index].kind == DriveKind::None && Drives[index].standsFor < 0) return false;
  // With D standing for C, D gives C's answer.
  return Drives[Physical(index)].holdsDirectory;
}

// Anything but a character device reports the current drive's number, which is below 26 and so
// leaves bit 7 clear.
uint16_t IoctlDeviceInfo(Handle handle, uint16_t* info) {
  const int fd = HostDescriptor(handle);
  if (fd < 0) return InvalidHandle;
  struct stat st;
  if (::fstat(fd, &st) != 0) return InvalidHandle;
  *info = S_ISCHR(st.st_mode) ? 0x80C0 : Current;
  return Ok;
}

uint16_t IoctlOutputStatus(Handle handle, uint8_t* status) {
  if (HostDescriptor(handle) < 0) return InvalidHandle;
  *status = 0xFF;
  return Ok;
}

void ResetDrives() {
  Drives = {};
  Drives[0] = {DriveKind::Diskette, false, -1};
  Drives[2] = {DriveKind::Fixed, true, -1};
  Current = 2;
  FreeLimit = UINT64_MAX;
}

}  // namespace machine::dos
