// Running programs on the machine: load and execute (4Bh/00h), terminate (4Ch), the
// child's return code (4Dh), the file name parser (29h) and the environment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "machine/memory.h"

namespace machine::dos {

// The command interpreter is part of the machine, like DOS itself.
constexpr std::string_view InterpreterPath = "C:\\COMMAND.COM";

// 4Bh/00h. `path` is a zero-terminated name; `parameterBlock` holds the environment
// segment (0: the parent's), then far pointers to the command tail and the two file
// control blocks. A file that is not a program file naming one of the machine's programs
// gives 11 and nothing runs; 8 when the program's memory cannot be had.
uint16_t Exec(FarPtr path, FarPtr parameterBlock);
// What Exec does once it has read the program file at `path`: `image` is its bytes (at most
// one past the header is enough to tell a longer file).
uint16_t ExecImage(std::string_view image, const std::string& path, FarPtr parameterBlock);
// 4Ch: ends the running child program with `code`; the machine's own program ends at once,
// without its exit procedures.
[[noreturn]] void Terminate(uint8_t code);
// 4Dh: the return code of the last child.
uint8_t ChildReturnCode();
// The program running now: 0 for the machine's own program, 1 for its child, ...
int ExecDepth();

// 29h: parses a file name at `text` into the control block at `fcb`. Flags bit 0 skips
// leading separators. Returns 0, 1 when it holds wildcards, FFh for an invalid drive;
// `after` points past what was parsed.
uint8_t ParseFileName(FarPtr text, uint8_t flags, FarPtr fcb, FarPtr* after);

// The running program's environment: a variable's value ("" when unset), and setting one
// (an empty value removes it). Setting fails with 8 when the block has no room.
std::string GetEnvironmentVariable(std::string_view name);
uint16_t SetEnvironmentVariable(std::string_view name, std::string_view value);
// A variable of the environment block at `segment`.
std::string EnvironmentVariable(uint16_t segment, std::string_view name);

}  // namespace machine::dos
