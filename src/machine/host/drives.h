// The drives a host gives the DOS session: which letter holds its directory, what kind of
// disk each letter is, and SUBST-style redirection.
#pragma once

#include <cstdint>

namespace machine::dos {

enum class DriveKind : uint8_t { None, Diskette, Fixed, RamDisk };

// The session's directory is the disk in drive `letter` (C by default; A is a 1.44 MB
// diskette drive), or a letter standing for another drive.
void PlaceDirectoryOn(char letter, DriveKind kind);
void Subst(char letter, char target);            // the letter shows the target drive
void SetDriveKind(char letter, DriveKind kind);  // a drive with no disk of the session
// The session's disk reports at most this much free (36h), as a disk nearly full would;
// a new run gives it the host's free space again.
void LimitFreeSpace(uint64_t bytes);

}  // namespace machine::dos
