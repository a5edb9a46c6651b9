// The DOS services the program uses, on a host directory that stands for the current
// directory of drive C (or a writable folder laid over it, machine/host/run.h). Names are
// matched without regard to case; paths use \ or /; nothing outside the directory is
// reachable. Every call returns a DOS error number, 0 = ok.
#pragma once

#include <cstdint>
#include <string_view>

namespace machine::dos {

enum Error : uint16_t {
  Ok = 0,
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  InvalidHandle = 6,
  InvalidDrive = 15,
  FileExists = 80,
  // Run-time library numbers for file I/O.
  ReadPastEnd = 100,
  DiskWriteError = 101,
};

enum Attribute : uint8_t {
  ReadOnly = 0x01,
  Hidden = 0x02,
  System = 0x04,
  VolumeLabel = 0x08,
  Directory = 0x10,
  Archive = 0x20,
};

enum OpenMode : uint8_t { ReadAccess = 0, WriteAccess = 1, ReadWriteAccess = 2 };
enum SeekOrigin : uint8_t { FromStart = 0, FromCurrent = 1, FromEnd = 2 };

using Handle = uint16_t;

uint16_t GetAttributes(std::string_view name, uint8_t* attributes);                   // 43h/00h
uint16_t SetAttributes(std::string_view name, uint8_t attributes);                    // 43h/01h
uint16_t Open(std::string_view name, OpenMode mode, Handle* handle);                  // 3Dh
uint16_t Create(std::string_view name, uint8_t attributes, Handle* handle);           // 3Ch
uint16_t CreateNew(std::string_view name, uint8_t attributes, Handle* handle);        // 5Bh
uint16_t Close(Handle handle);                                                        // 3Eh
uint16_t Read(Handle handle, void* buffer, uint32_t count, uint32_t* done);           // 3Fh
uint16_t Write(Handle handle, const void* buffer, uint32_t count, uint32_t* done);    // 40h
uint16_t Seek(Handle handle, int64_t offset, SeekOrigin origin, uint32_t* position);  // 42h
uint16_t Rename(std::string_view from, std::string_view to);                          // 56h
uint16_t Delete(std::string_view name);                                               // 41h
uint16_t FreeSpace(uint8_t drive, uint64_t* bytes);  // 36h; drive 0 = current, 1 = A
uint8_t CurrentDrive();                              // 19h; 0 = A
uint8_t Version();                                   // 30h, major number

// Country information (38h): the case-map routine for characters 80h and up.
// False on DOS 2, where the call does not exist.
bool CountryCaseMap(uint8_t (**routine)(uint8_t));

// DOS's own Ctrl-Break checking (33h).
bool BreakChecking();
void SetBreakChecking(bool on);

}  // namespace machine::dos
