// The command interpreter that COMSPEC names: "/C command" runs one program, found in the
// current directory first and then along PATH, and ends with that program's return code.
#include <cstring>
#include <string>
#include <vector>

#include "machine/ascii.h"
#include "machine/dos.h"
#include "machine/exec.h"
#include "machine/programs/programs.h"
#include "machine/teletype.h"

namespace machine::programs {
namespace {

constexpr uint16_t OwnParagraphs = 0x100;  // what the interpreter keeps of its block
// Where it builds the EXEC data, inside its own block.
constexpr uint16_t PathAt = 0x100, TailAt = 0x180, Fcb1At = 0x200, Fcb2At = 0x210,
                   ParameterBlockAt = 0x220;

bool IsFile(const std::string& name) {
  uint8_t attributes = 0;
  return dos::GetAttributes(name, &attributes) == dos::Ok && !(attributes & dos::Directory);
}

// The program file for a command word: as given when it has an extension, else with .COM
// and then .EXE; in the current directory, then in each directory of PATH.
std::string Locate(const std::string& word) {
  const bool hasPath = word.find_first_of(":\\/") != std::string::npos;
  const size_t base = word.find_last_of(":\\/");
  const bool hasExtension =
      word.find('.', base == std::string::npos ? 0 : base + 1) != std::string::npos;
  std::vector<std::string> candidates;
  if (hasExtension) {
    candidates.push_back(word);
  } else {
    candidates = {word + ".COM", word + ".EXE"};
  }
  std::vector<std::string> directories = {""};
  if (!hasPath) {
    const std::string path = dos::GetEnvironmentVariable("PATH");
    size_t start = 0;
    while (start < path.size()) {
      size_t end = path.find(';', start);
      if (end == std::string::npos) end = path.size();
      std::string dir = path.substr(start, end - start);
      if (!dir.empty() && dir.back() != '\\') dir += '\\';
      if (!dir.empty()) directories.push_back(dir);
      start = end + 1;
    }
  }
  for (const auto& dir : directories) {
    for (const auto& name : candidates) {
      if (IsFile(dir + name)) return dir + name;
    }
  }
  return {};
}

void Put(uint32_t at, const std::string& bytes) {
  std::memcpy(dos::MemoryAt(at), bytes.data(), bytes.size());
}

const char* ExecMessage(uint16_t error) {
  switch (error) {
    case dos::NotEnoughMemory:
      return "Program too big to fit in memory\r\n";
    case dos::BadFormat:
      return "Error in EXE file\r\n";
    case dos::FileNotFound:
    case dos::PathNotFound:
      return "Bad command or file name\r\n";
    default:
      return "Access denied\r\n";
  }
}

}  // namespace

int CommandInterpreter(const Context& context) {
  const std::string tail = CommandTail(context.psp);
  size_t i = tail.find_first_not_of(" \t");
  // Without /C it would read commands from the keyboard; this machine has no prompt.
  if (i == std::string::npos || tail[i] != '/' || AsciiUpper(tail[i + 1]) != 'C') return 0;
  i = tail.find_first_not_of(" \t", i + 2);
  if (i == std::string::npos) return 0;
  const std::string command = tail.substr(i);
  const size_t end = command.find_first_of(" \t");
  const std::string word = command.substr(0, end);
  const std::string rest = end == std::string::npos ? "" : command.substr(end);

  uint16_t largest = 0;
  dos::ResizeMemory(context.psp, OwnParagraphs, &largest);
  const std::string program = Locate(word);
  if (program.empty() || program.size() > 63) {
    video::Teletype("Bad command or file name\r\n");
    return 1;
  }
  const uint32_t base = context.psp * 16u;
  Put(base + PathAt, program + '\0');
  std::string childTail = rest.substr(0, 126);
  Put(base + TailAt, std::string(1, static_cast<char>(childTail.size())) + childTail + '\r');
  dos::FarPtr after;
  dos::ParseFileName({context.psp, TailAt + 1}, 1, {context.psp, Fcb1At}, &after);
  dos::ParseFileName(after, 1, {context.psp, Fcb2At}, &after);
  dos::PokeWord(base + ParameterBlockAt, 0);
  const uint16_t pointers[] = {TailAt, context.psp, Fcb1At, context.psp, Fcb2At, context.psp};
  for (int k = 0; k < 6; ++k) dos::PokeWord(base + ParameterBlockAt + 2 + 2 * k, pointers[k]);

  if (uint16_t e = dos::Exec({context.psp, PathAt}, {context.psp, ParameterBlockAt})) {
    video::Teletype(ExecMessage(e));
    return e;
  }
  dos::Terminate(dos::ChildReturnCode());
}

}  // namespace machine::programs
