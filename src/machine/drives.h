// DOS's drives: which letters exist, what kind of disk each is, which one holds the
// session's directory, SUBST-style redirection, free space, the drive parameter block
// (32h), allocation information (1Ch), the current drive (0Eh) and device control (44h).
#pragma once

#include <cstdint>

#include "machine/dos.h"
#include "machine/memory.h"

namespace machine::dos {

enum class DriveKind : uint8_t { None, Diskette, Fixed, RamDisk };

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

// The session's directory is the disk in drive `letter` (C by default; A is a 1.44 MB
// diskette drive), or a letter standing for another drive.
void PlaceDirectoryOn(char letter, DriveKind kind);
void Subst(char letter, char target);            // the letter shows the target drive
void SetDriveKind(char letter, DriveKind kind);  // a drive with no disk of the session
// The session's disk reports at most this much free (36h), as a disk nearly full would;
// ResetDrives gives it the host's free space again.
void LimitFreeSpace(uint64_t bytes);
uint64_t FreeSpaceLimit();
// True when DOS names on the letter reach the session's directory.
bool DriveHoldsDirectory(char letter);

// 44h/00h: device information (bit 7: a character device).
uint16_t IoctlDeviceInfo(Handle handle, uint16_t* info);
// 44h/07h: output status, FFh when ready.
uint16_t IoctlOutputStatus(Handle handle, uint8_t* status);

void ResetDrives();

}  // namespace machine::dos
