// Swap space for the swap-and-exec engine: pages of expanded memory, or a swap file on a
// drive that is not a diskette drive; reserved before a run, given back after it.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/dos.h"
#include "machine/memory.h"

namespace launch {

// Settings, read by ReserveSwapSpace.
extern bool UseExpandedMemory;        // try expanded memory before a swap file
extern bool QuietWithExpandedMemory;  // expanded memory taken: the swap messages go off
extern bool SwapToFloppyAllowed;      // a swap file may go on a diskette drive
extern bool HiddenSwapFile;           // the swap file is hidden and system

// Reservation state.
extern uint32_t SwapBytes;
extern uint16_t EmsHandle;
extern uint16_t EmsFrameSegment;
extern machine::dos::Handle SwapFileHandle;
extern bool EmsReserved;
extern bool SwapFileReserved;

// True when expanded memory or a swap file holds SwapBytes, the distance from the start
// of the swapped region to `heapTop`.
bool ReserveSwapSpace(machine::dos::FarPtr heapTop, std::string_view swapFileName);
void ReleaseSwapSpace();
bool ExpandedMemoryPresent();
bool IsDisketteDrive(char letter);

// Start-up of the engine: nothing reserved, the settings and messages as at a fresh
// start, and an exit procedure that gives back what is still reserved.
void InitSwapEngine();

}  // namespace launch
