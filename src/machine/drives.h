// DOS's drives as the program asks about them: the drive parameter block (32h), allocation
// information (1Ch), the current drive (0Eh) and device control (44h). Which drives there
// are is the host's set-up (machine/host/drives.h).
#pragma once

#include <cstdint>

#include "machine/dos.h"
#include "machine/memory.h"

namespace machine::dos {

// Offsets in a drive parameter block.
constexpr int DpbDrive = 0x00, DpbFatCount = 0x08, DpbHighestCluster = 0x0D,
              DpbSectorsPerFat = 0x0F, DpbMedia = 0x17;

// 32h: the block of a drive (0 = current, 1 = A); false for an invalid drive (AL = FFh).
// A redirected letter gives the block of the drive it stands for.
bool GetDriveParameters(uint8_t drive, FarPtr* block);
// 1Ch: the media descriptor byte; false for an invalid drive.
bool GetAllocationInfo(uint8_t drive, uint8_t* media);
// 0Eh; letters without a drive are ignored.
void SetCurrentDrive(uint8_t drive);  // 0 = A

// 44h/00h: device information (bit 7: a character device).
uint16_t IoctlDeviceInfo(Handle handle, uint16_t* info);
// 44h/07h: output status, FFh when ready.
uint16_t IoctlOutputStatus(Handle handle, uint8_t* status);

}  // namespace machine::dos
