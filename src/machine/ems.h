// The expanded memory manager (INT 67h, device EMMXXXX0): 16 KB logical pages owned by
// handles, mapped one at a time into the four physical pages of the frame at D000h.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::ems {

constexpr uint32_t PageBytes = 16384;
constexpr uint16_t FrameSegment = 0xD000;
constexpr int PhysicalPages = 4;
constexpr uint16_t Unmapped = 0xFFFF;  // logical page number that unmaps a physical page
constexpr std::string_view DeviceName = "EMMXXXX0";

enum Status : uint8_t {
  Ok = 0,
  Malfunction = 0x80,
  BadHandle = 0x83,
  NoMoreHandles = 0x85,
  ContextError = 0x86,
  TooManyPages = 0x87,   // more than the manager has at all
  NotEnoughFree = 0x88,  // more than are free
  LogicalPageOutOfRange = 0x8A,
  PhysicalPageOutOfRange = 0x8B,
  MapAlreadySaved = 0x8D,
  NoSavedMap = 0x8E,
};

bool Installed();
uint8_t GetPageFrame(uint16_t* segment);                               // 41h
uint8_t GetPageCounts(uint16_t* freePages, uint16_t* total);           // 42h
uint8_t AllocatePages(uint16_t pages, uint16_t* handle);               // 43h
uint8_t MapPage(uint8_t physical, uint16_t logical, uint16_t handle);  // 44h
uint8_t FreePages(uint16_t handle);                                    // 45h
uint8_t SavePageMap(uint16_t handle);                                  // 47h
uint8_t RestorePageMap(uint16_t handle);                               // 48h

// Whether a DOS name is the manager's device (any case, with or without a path).
bool IsDeviceName(std::string_view name);

}  // namespace machine::ems
