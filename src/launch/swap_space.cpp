// Reserving and giving back the place for the swapped-out memory.
#include "launch/swap_space.h"

#include <string>

#include "launch/resident_core.h"
#include "launch/swap_engine.h"
#include "machine/drives.h"
#include "machine/ems.h"
#include "machine/machine.h"

namespace launch {

namespace dos = machine::dos;
namespace ems = machine::ems;

// Finds room for SwapBytes bytes, first in expanded memory and then in a swap file, and records
// the choice in EmsReserved or SwapFileReserved. ReleaseSwapSpace goes by those flags, so a
// reservation must be released before the next one is made. InitSwapEngine sets the defaults and
// registers the release as an exit procedure.
bool UseExpandedMemory = true;
bool QuietWithExpandedMemory = true;
bool SwapToFloppyAllowed = false;
bool HiddenSwapFile = true;

uint32_t SwapBytes = 0;
uint16_t EmsHandle = 0;
uint16_t EmsFrameSegment = 0;
dos::Handle SwapFileHandle = 0;
bool EmsReserved = false;
bool SwapFileReserved = false;

namespace {

std::string SwapFileName;  // with a zero byte appended
constexpr uint32_t EmsPageBytes = 16384;

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// The handle, frame and flag are stored only once the pages are allocated, so after a false return
// the caller can go on to the swap file.
bool ReserveExpandedMemory() {
  if (!UseExpandedMemory || !ExpandedMemoryPresent()) return false;
  uint16_t frame = 0;
  if (ems::GetPageFrame(&frame) != ems::Ok || frame == 0) return false;
  uint16_t handle = 0;
  // Rounds up to whole pages: 40000 bytes give 56383 / 16384 = 3 pages.
  const uint32_t pages = (SwapBytes + EmsPageBytes - 1) / EmsPageBytes;
  if (pages > 0xFFFF || ems::AllocatePages(static_cast<uint16_t>(pages), &handle) != ems::Ok) {
    return false;
  }
  EmsHandle = handle;
  EmsFrameSegment = frame;
  EmsReserved = true;
  if (QuietWithExpandedMemory) SetSwapMessages(false);
  return true;
}

}  // namespace

bool ReserveSwapSpace(dos::FarPtr heapTop, std::string_view swapFileName) {
  // Signed 64-bit arithmetic keeps a heap top below the region negative, where unsigned would wrap
  // to a huge size.
  const int64_t bytes = static_cast<int64_t>(dos::Linear(heapTop)) - SwapRegionLinear();
  if (bytes <= 0) return false;
  SwapBytes = static_cast<uint32_t>(bytes);
  if (ReserveExpandedMemory()) return true;

  if (swapFileName.empty() || swapFileName.size() > 79) return false;
  SwapFileName = std::string(swapFileName) + '\0';
  const size_t colon = swapFileName.find(':');
  const char drive =
      colon == 1 ? Upper(swapFileName[0]) : static_cast<char>('A' + dos::CurrentDrive());
  if (!SwapToFloppyAllowed && IsDisketteDrive(drive)) return false;
  uint64_t free = 0;
  const uint8_t number =
      (drive >= 'A' && drive <= 'Z') ? static_cast<uint8_t>(drive - 'A' + 1) : 0xFF;
  // The drive must have more than SwapBytes free; an exact fit is refused.
  if (number == 0xFF || dos::FreeSpace(number, &free) != dos::Ok || free <= SwapBytes) return false;
  dos::SetAttributes(swapFileName, 0);  // a read-only or hidden file of the name is replaced
  dos::Handle handle = 0;
  const uint8_t attributes = HiddenSwapFile ? (dos::Hidden | dos::System) : 0;
  if (dos::Create(swapFileName, attributes, &handle) != dos::Ok) return false;
  SwapFileHandle = handle;
  SwapFileReserved = true;
  return true;
}

// Clearing the flag makes a repeated call do nothing, which matters because RunSwapped and the
// exit procedure both come here.
void ReleaseSwapSpace() {
  if (EmsReserved) {
    ems::FreePages(EmsHandle);
    EmsReserved = false;
  } else if (SwapFileReserved) {
    const std::string name = SwapFileName.substr(0, SwapFileName.find('\0'));
    dos::Close(SwapFileHandle);
    // Delete refuses a read-only file, so the attributes are cleared first.
    dos::SetAttributes(name, 0);
    dos::Delete(name);
    SwapFileReserved = false;
  }
}

bool ExpandedMemoryPresent() {
  if (dos::GetVector(0x67) == dos::FarPtr{}) return false;
  dos::Handle handle = 0;
  if (dos::Open(ems::DeviceName, dos::ReadWriteAccess, &handle) != dos::Ok) return false;
  uint16_t info = 0;
  uint8_t status = 0;
  // Bit 0x80 marks a character device, so an ordinary file with the device's name does not pass.
  const bool ready = dos::IoctlDeviceInfo(handle, &info) == dos::Ok && (info & 0x80) &&
                     dos::IoctlOutputStatus(handle, &status) == dos::Ok && status != 0;
  dos::Close(handle);
  return ready;
}

bool IsDisketteDrive(char letter) {
  letter = Upper(letter);
  // A redirected letter is followed to its drive; the table cannot loop longer than this.
  for (int hops = 0; hops < 26; ++hops) {
    if (letter < 'A' || letter > 'Z') return false;
    const uint8_t number = static_cast<uint8_t>(letter - 'A' + 1);
    uint8_t media = 0;
    dos::FarPtr block;
    if (!dos::GetAllocationInfo(number, &media) || !dos::GetDriveParameters(number, &block)) {
      return false;
    }
    const uint32_t at = dos::Linear(block);
    // Only DOS 4 takes the media byte from the parameter block, and only when the first answer was
    // 0xFF.
    if (dos::Version() == 4 && media == 0xFF) media = *dos::MemoryAt(at + dos::DpbMedia);
    const uint8_t drive = *dos::MemoryAt(at + dos::DpbDrive);
    // If E's block holds drive 2, the letter becomes C and the loop starts again with C's own
    // media and block.
    if (drive != letter - 'A') {
      letter = static_cast<char>('A' + drive);
      continue;
    }
    if (*dos::MemoryAt(at + dos::DpbFatCount) == 1) return false;  // a RAM disk
    if (media == 0xFD && *dos::MemoryAt(at + dos::DpbSectorsPerFat) != 2) return false;
    // Past the exceptions above, 0xF9 to 0xFF count as diskettes, while 0xF8 falls through to
    // false.
    if (media >= 0xF9) return true;
    return media == 0xF0 && dos::PeekWord(at + dos::DpbHighestCluster) == 2848;
  }
  return false;
}

// Drops the reservation flags without freeing anything, so it must run while nothing is reserved.
void InitSwapEngine() {
  UseExpandedMemory = true;
  QuietWithExpandedMemory = true;
  SwapToFloppyAllowed = false;
  HiddenSwapFile = true;
  SwapBytes = 0;
  EmsReserved = false;
  SwapFileReserved = false;
  SwapMessagesOn = true;
  machine::AddExitProc(ReleaseSwapSpace);
}

}  // namespace launch
