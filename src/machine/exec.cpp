// Loading a program file and running the machine program it names, in a memory block of
// its own with a prefix, a copied environment and its command tail.
#include "machine/exec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "machine/ascii.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/private/services.h"
#include "machine/program_file.h"
#include "machine/programs/programs.h"

namespace machine::dos {
namespace {

// Unwinds a child program to the EXEC that started it.
struct ProgramEnded {
  uint8_t code;
};

// Children now running, one inside the other. Zero means no Start is on the stack to catch a
// ProgramEnded.
int Depth = 0;
// Set when a child ends; an EXEC that fails before its child runs leaves the earlier code in
// place.
uint8_t ReturnCode = 0;

// Copies up to a zero byte or `limit` characters, whichever comes first, so text without a
// terminator is cut rather than read on.
std::string ReadString(FarPtr at, size_t limit) {
  std::string s;
  const uint32_t linear = Linear(at);
  for (size_t i = 0; i < limit; ++i) {
    const uint8_t c = *MemoryAt(linear + static_cast<uint32_t>(i));
    if (c == 0) break;
    s.push_back(static_cast<char>(c));
  }
  return s;
}

// A far pointer is stored offset first, then segment, while FarPtr takes the segment first.
FarPtr ReadFar(uint32_t linear) {
  return {PeekWord(linear + 2), PeekWord(linear)};
}

// A path without a drive letter can only mean the interpreter while C is current. Both sides are
// compared without their drive prefix, after / has become \.
bool IsInterpreter(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.size() >= 2 && path[1] == ':') {
    if (path[0] != 'C' && path[0] != 'c') return false;
    path.erase(0, 2);
  } else if (CurrentDrive() != 2) {
    return false;
  }
  return AsciiCaseEqual(path, InterpreterPath.substr(2));
}

// The program file's bytes: the header and a byte more, which tells a longer file.
uint16_t ReadProgramImage(const std::string& path, std::string* image) {
  Handle handle = 0;
  if (uint16_t e = Open(path, ReadAccess, &handle)) return e;
  image->assign(ProgramHeaderBytes + 1, '\0');
  uint32_t done = 0;
  const uint16_t e = Read(handle, image->data(), static_cast<uint32_t>(image->size()), &done);
  Close(handle);
  if (e) return e;
  // Cut to what was really read, so a short file isn't padded with zeros and a longer one shows by
  // its extra byte.
  image->resize(done);
  return Ok;
}

// The environment strings up to and including the closing zero byte.
uint32_t EnvironmentLength(uint16_t segment) {
  const uint32_t base = segment * 16u;
  uint32_t i = 0;
  while (i < 32767 && !(*MemoryAt(base + i) == 0 && (i == 0 || *MemoryAt(base + i - 1) == 0))) ++i;
  return i + 1;
}

// Builds the child's own copy: the strings, a word holding 1, then the program's path with its
// zero. Five bytes of strings and a path of 12 characters need 5 + 2 + 13 = 20 bytes, rounded up
// to two paragraphs. With no source segment the strings are a single zero.
uint16_t CopyEnvironment(uint16_t from, const std::string& path, uint16_t* segment) {
  const uint32_t strings = from ? EnvironmentLength(from) : 1;
  const uint32_t bytes = strings + 2 + static_cast<uint32_t>(path.size()) + 1;
  uint16_t largest = 0;
  if (uint16_t e = AllocateMemory(static_cast<uint16_t>((bytes + 15) / 16), segment, &largest)) {
    return e;
  }
  uint8_t* to = MemoryAt(*segment * 16u);
  if (from) {
    std::memmove(to, MemoryAt(from * 16u), strings);
  } else {
    to[0] = 0;
  }
  to[strings] = 1;
  to[strings + 1] = 0;
  std::memcpy(to + strings + 2, path.c_str(), path.size() + 1);
  return Ok;
}

void WritePrefix(uint16_t psp, uint16_t parent, uint16_t environment, FarPtr tail, FarPtr fcb1,
                 FarPtr fcb2) {
  const uint32_t base = psp * 16u;
  std::memset(MemoryAt(base), 0, 256);
  *MemoryAt(base) = 0xCD;  // INT 20h
  *MemoryAt(base + 1) = 0x20;
  PokeWord(base + 2, ConventionalTop);
  PokeWord(base + 0x16, parent);
  PokeWord(base + 0x2C, environment);
  std::memmove(MemoryAt(base + 0x5C), MemoryAt(fcb1), 16);
  std::memmove(MemoryAt(base + 0x6C), MemoryAt(fcb2), 16);
  // The cap keeps the closing carriage return inside the 256-byte prefix: with 126 characters it
  // lands at 0x81 + 126 = 0xFF. The stored length doesn't count it.
  const uint8_t length = std::min<uint8_t>(*MemoryAt(tail), 126);
  *MemoryAt(base + 0x80) = length;
  std::memmove(MemoryAt(base + 0x81), MemoryAt(Linear(tail) + 1), length);
  *MemoryAt(base + 0x81 + length) = 0x0D;
}

// Restores the parent as the running program however the child ends.
struct ChildScope {
  uint16_t parent;
  uint16_t child;
  ~ChildScope() {
    --Depth;
    SetCurrentPsp(parent);
    // Frees the program block and the environment together, since Start made the child the owner
    // of both.
    FreeBlocksOf(child);
  }
};

// Runs `program` as the child of the running one, in the largest free block.
uint16_t Start(const programs::Entry& program, const std::string& parameter,
               const std::string& path, FarPtr parameterBlock) {
  const uint32_t block = Linear(parameterBlock);
  const uint16_t parent = CurrentPsp();
  uint16_t environment = PeekWord(block);
  // A zero segment in the parameter block means the child inherits the parent's environment.
  if (environment == 0) environment = PeekWord(parent * 16u + 0x2C);

  uint16_t childEnvironment = 0;
  // Taken before the program block, which then claims the largest block left and would leave no
  // room for it.
  if (uint16_t e = CopyEnvironment(environment, path, &childEnvironment)) return e;
  uint16_t segment = 0, largest = 0;
  // Asks for more than there can be, just to learn the size of the largest free block; the next
  // call takes exactly that many paragraphs.
  AllocateMemory(0xFFFF, &segment, &largest);
  if (largest < program.minimumParagraphs || AllocateMemory(largest, &segment, &largest) != Ok) {
    FreeMemory(childEnvironment);
    return NotEnoughMemory;
  }
  const uint16_t psp = segment;
  // Both blocks were allocated while the parent was current. They must pass to the child before it
  // runs, or ChildScope would not free them.
  SetBlockOwner(childEnvironment, psp);
  SetBlockOwner(psp, psp);
  WritePrefix(psp, parent, childEnvironment, ReadFar(block + 2), ReadFar(block + 6),
              ReadFar(block + 10));

  int code = 0;
  {
    ++Depth;
    SetCurrentPsp(psp);
    ChildScope scope{parent, psp};
    try {
      code = program.main(programs::Context{psp, parameter});
    } catch (const ProgramEnded& ended) {
      code = ended.code;
    }
  }
  // Only the low byte survives: a main that returns 256 reports 0.
  ReturnCode = static_cast<uint8_t>(code);
  return Ok;
}

}  // namespace

uint16_t Exec(FarPtr pathAt, FarPtr parameterBlock) {
  const std::string path = ReadString(pathAt, 128);
  // The interpreter is started by name, without opening a file; other paths must lead to a
  // readable program file.
  if (IsInterpreter(path)) return Start(*programs::Find("COMMAND"), {}, path, parameterBlock);
  std::string image;
  if (uint16_t e = ReadProgramImage(path, &image)) return e;
  return ExecImage(image, path, parameterBlock);
}

// The image only selects the program and its parameter; `path` is what the child finds as its own
// name after its environment strings.
uint16_t ExecImage(std::string_view image, const std::string& path, FarPtr parameterBlock) {
  const Loaded<ProgramHeader> header = ReadProgramFile(image);
  if (!header) return BadFormat;
  const programs::Entry* program = programs::Find(header->name);
  if (program == nullptr) return BadFormat;
  return Start(*program, header->parameter, path, parameterBlock);
}

void Terminate(uint8_t code) {
  // With no child running, nothing would catch the throw, so the whole session ends instead.
  if (Depth == 0) Abort(code);
  throw ProgramEnded{code};
}

uint8_t ChildReturnCode() {
  return ReturnCode;
}
int ExecDepth() {
  return Depth;
}

uint8_t ParseFileName(FarPtr text, uint8_t flags, FarPtr fcb, FarPtr* after) {
  static constexpr std::string_view Separators = ":.;,=+ \t";
  static constexpr std::string_view Terminators = ":.;,=+ \t\r\"/[]<>|";
  uint32_t at = Linear(text);
  auto peek = [&] { return static_cast<char>(*MemoryAt(at)); };
  if (flags & 1) {
    while (peek() != 0 && Separators.find(peek()) != std::string_view::npos) ++at;
  }
  while (peek() == ' ' || peek() == '\t') ++at;
  uint8_t* block = MemoryAt(fcb);
  std::memset(block, 0, 16);
  std::memset(block + 1, ' ', 11);
  uint8_t result = 0;
  const char first = AsciiUpper(peek());
  if (first != 0 && *MemoryAt(at + 1) == ':') {
    if (first < 'A' || first > 'Z') {
      result = 0xFF;
    } else {
      block[0] = static_cast<uint8_t>(first - 'A' + 1);
    }
    at += 2;
  }
  // Characters beyond the width are consumed but dropped. A * fills the rest of the field with ?,
  // so whatever follows it in the same field is dropped too.
  auto field = [&](int offset, int width) {
    int n = 0;
    while (peek() > ' ' && Terminators.find(peek()) == std::string_view::npos) {
      char c = AsciiUpper(peek());
      ++at;
      if (c == '*') {
        while (n < width) block[offset + n++] = '?';
        if (result == 0) result = 1;
        continue;
      }
      if (c == '?' && result == 0) result = 1;
      if (n < width) block[offset + n++] = static_cast<uint8_t>(c);
    }
  };
  field(1, 8);
  if (peek() == '.') {
    ++at;
    field(9, 3);
  }
  *after = FromLinear(at);
  return result;
}

// Gives the first match without regard to case. An absent variable and an empty one both come back
// as an empty string.
std::string EnvironmentVariable(uint16_t segment, std::string_view name) {
  // The address of the closing zero, where the walk over the entries stops.
  const uint32_t end = segment * 16u + EnvironmentLength(segment) - 1;
  for (uint32_t at = segment * 16u; at < end;) {
    const std::string entry = ReadString(FromLinear(at), end - at);
    const size_t equals = entry.find('=');
    if (equals != std::string::npos &&
        AsciiCaseEqual(std::string_view(entry).substr(0, equals), name)) {
      return entry.substr(equals + 1);
    }
    at += static_cast<uint32_t>(entry.size()) + 1;
  }
  return {};
}

std::string GetEnvironmentVariable(std::string_view name) {
  return EnvironmentVariable(PeekWord(CurrentPsp() * 16u + 0x2C), name);
}

// Rebuilds the strings without the old entry and appends the new one at the end; an empty value
// just removes the variable.
uint16_t SetEnvironmentVariable(std::string_view name, std::string_view value) {
  const uint16_t segment = PeekWord(CurrentPsp() * 16u + 0x2C);
  const uint32_t base = segment * 16u;
  const uint32_t strings = EnvironmentLength(segment);
  std::vector<std::string> entries;
  for (uint32_t at = base; at < base + strings - 1;) {
    std::string entry = ReadString(FromLinear(at), base + strings - at);
    at += static_cast<uint32_t>(entry.size()) + 1;
    const size_t equals = entry.find('=');
    if (equals == std::string::npos ||
        !AsciiCaseEqual(std::string_view(entry).substr(0, equals), name)) {
      entries.push_back(std::move(entry));
    }
  }
  if (!value.empty()) entries.push_back(std::string(name) + "=" + std::string(value));
  // The strings, the closing zero, then the program's own name, which stays.
  std::string block;
  for (const auto& entry : entries) block += entry + '\0';
  block += '\0';
  const uint32_t oldStrings = strings;
  // Copied out before anything is written, because longer strings will overlay the place where the
  // word and the name now stand.
  std::string trailer(reinterpret_cast<const char*>(MemoryAt(base + oldStrings)), 2);
  trailer += ReadString(FromLinear(base + oldStrings + 2), 128) + '\0';
  uint16_t paragraphs = 0;
  for (const auto& b : MemoryBlocks()) {
    if (b.segment == segment) paragraphs = b.paragraphs;
  }
  // The block never grows, so new text has only the slack from rounding up to paragraphs and
  // whatever removed entries free. The test comes before the first write, so a refusal leaves the
  // environment as it was.
  if (block.size() + trailer.size() > paragraphs * 16u) return NotEnoughMemory;
  std::memcpy(MemoryAt(base), block.data(), block.size());
  std::memcpy(MemoryAt(base + static_cast<uint32_t>(block.size())), trailer.data(), trailer.size());
  return Ok;
}

void ResetExec() {
  Depth = 0;
  ReturnCode = 0;
}

}  // namespace machine::dos
