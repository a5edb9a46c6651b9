// Writing and checking program file headers.
#include "machine/program_file.h"

#include <cstdint>

namespace machine::dos {
namespace {

// Builds the fixed header and parses it back, both through the same word layout, byte sum and name
// rule, so the reader accepts what the writer makes. The writer fills a zeroed buffer in place and
// stores the sum last. The reader goes from the whole to the parts, first size, signature, version
// and sum, then name and parameter, and returns the first refusal it meets.
uint16_t Sum(std::string_view bytes) {
  uint16_t sum = 0;
  for (unsigned char c : bytes) sum = static_cast<uint16_t>(sum + c);
  return sum;
}

void PutWord(std::string& file, std::size_t at, uint16_t value) {
  file[at] = static_cast<char>(value & 0xFF);
  file[at + 1] = static_cast<char>(value >> 8);
}

uint16_t Word(std::string_view file, std::size_t at) {
  // Without the casts to uint8_t a byte of 80h or more could extend its sign over the other half
  // of the word.
  return static_cast<uint16_t>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1])
                                                                    << 8);
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > ProgramNameBytes) return false;
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

std::string MakeProgramFile(const ProgramHeader& header) {
  if (!ValidName(header.name) || header.parameter.size() > ProgramParameterBytes) return {};
  std::string file(ProgramHeaderBytes, '\0');
  file.replace(0, ProgramSignature.size(), ProgramSignature);
  PutWord(file, 8, ProgramVersion);
  PutWord(file, 10, ProgramHeaderBytes);
  // Blanks go in first and the name over them: VIEWER leaves blanks at 18 and 19.
  file.replace(12, ProgramNameBytes, std::string(ProgramNameBytes, ' '));
  file.replace(12, header.name.size(), header.name);
  file[20] = static_cast<char>(header.parameter.size());
  file.replace(21, header.parameter.size(), header.parameter);
  PutWord(file, 62, Sum(std::string_view(file).substr(0, 62)));
  return file;
}

Loaded<ProgramHeader> ReadProgramFile(std::string_view file) {
  // The exact size keeps the fixed offsets read below inside the file.
  if (file.size() != ProgramHeaderBytes)
    return Refuse("has " + std::to_string(file.size()) + " bytes; a program file has " +
                  std::to_string(ProgramHeaderBytes));
  if (file.substr(0, ProgramSignature.size()) != ProgramSignature)
    return Refuse("does not begin with the program file's signature");
  if (Word(file, 8) != ProgramVersion || Word(file, 10) != ProgramHeaderBytes)
    return Refuse("is of version " + std::to_string(Word(file, 8)) + " (a header of " +
                  std::to_string(Word(file, 10)) + " bytes); the machine knows version 1 (64)");
  if (Word(file, 62) != Sum(file.substr(0, 62))) return Refuse("has a wrong checksum");
  // Only trailing blanks go; a name of blanks alone becomes empty and is refused.
  std::string_view name = file.substr(12, ProgramNameBytes);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (!ValidName(name)) return Refuse("names no program (upper-case letters and digits)");
  const std::size_t length = static_cast<uint8_t>(file[20]);
  if (length > ProgramParameterBytes)
    return Refuse("gives its parameter " + std::to_string(length) + " bytes; at most " +
                  std::to_string(ProgramParameterBytes) + " fit");
  // A parameter of 5 bytes ends at 25, so 26 to 61 must be zero.
  for (std::size_t i = 21 + length; i < 62; ++i) {
    if (file[i] != '\0') return Refuse("holds bytes where the header must have zeros");
  }
  ProgramHeader header;
  header.name = std::string(name);
  header.parameter = std::string(file.substr(21, length));
  return header;
}

}  // namespace machine::dos
