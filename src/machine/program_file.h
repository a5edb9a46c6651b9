// The machine's program file: a header naming one of the machine's own programs. Issues
// carry their picture viewer as such a file; nothing in it is ever run as host code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "machine/loaded.h"

namespace machine::dos {

// Layout, 64 bytes, nothing after it:
//   0  8  signature "QDRPROG" 1Ah
//   8  2  version (1), little-endian
//  10  2  header size (64)
//  12  8  program name, upper case, blank-padded
//  20  1  length of the parameter (0..32)
//  21 32  parameter (the viewer: the word its command line must end with), zero-padded
//  53  9  zero
//  62  2  sum of bytes 0..61, little-endian
constexpr std::string_view ProgramSignature{"QDRPROG\x1A", 8};
constexpr uint16_t ProgramVersion = 1;
constexpr std::size_t ProgramHeaderBytes = 64;
constexpr std::size_t ProgramNameBytes = 8;
constexpr std::size_t ProgramParameterBytes = 32;

struct ProgramHeader {
  std::string name;  // without the padding
  std::string parameter;
};

// The file for `header`; empty when the name or parameter do not fit.
std::string MakeProgramFile(const ProgramHeader& header);
// The header of `file`, or why it is no sound program file (nothing more than the header
// may stand in one): "has a wrong checksum", ...
Loaded<ProgramHeader> ReadProgramFile(std::string_view file);

}  // namespace machine::dos
