// libFuzzer target: the input is a program file such as QDR1.DAT. A header the reader takes is
// made again byte for byte from what was read; EXEC of the bytes (in memory, as EXEC does once
// it has read the file) runs a program exactly when the header is sound and names one of the
// machine's, and refuses everything else with 11 and runs nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_machine.h"
#include "machine/dos.h"
#include "machine/exec.h"
#include "machine/memory.h"
#include "machine/program_file.h"
#include "machine/programs/programs.h"

namespace {

namespace dos = machine::dos;

// EXEC's data in a block of the running program: the path, the command tail and the
// parameter block (the parent's environment, the tail, two empty control blocks).
uint16_t ExecFromMemory(std::string_view image, const std::string& tail) {
  uint16_t segment = 0, largest = 0;
  if (dos::AllocateMemory(0x20, &segment, &largest) != dos::Ok) return 0xFFFF;
  const uint32_t base = segment * 16u;
  std::memset(dos::MemoryAt(base), 0, 0x200);
  *dos::MemoryAt(base + 0x80) = static_cast<uint8_t>(tail.size());
  std::memcpy(dos::MemoryAt(base + 0x81), tail.data(), tail.size());
  *dos::MemoryAt(base + 0x81 + tail.size()) = '\r';
  const uint16_t words[] = {0, 0x80, segment, 0x100, segment, 0x110, segment};
  for (int k = 0; k < 7; ++k) dos::PokeWord(base + 0x140 + 2 * k, words[k]);
  const uint16_t e = dos::ExecImage(image, "C:\\TEMP.EXE", {segment, 0x140});
  dos::FreeMemory(segment);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  const machine::Loaded<dos::ProgramHeader> header = dos::ReadProgramFile(image);
  if (header) FUZZ_EXPECT(dos::MakeProgramFile(*header) == image);
  const bool runs = header && machine::programs::Find(header->name) != nullptr;

  // The viewer is started as the reader starts it, its last word the header's parameter;
  // the picture is not there, which it says on the screen before it ends.
  const std::string tail = " PICTURE.PCX " + (header ? header->parameter : std::string("x"));
  uint16_t error = 0;
  uint8_t code = 0;
  int keyWaits = 0;
  machine::Config config;
  config.directory = "/nonexistent/qdr-fuzz-program";
  config.heapBytes = 64 * 1024;  // room for the viewer beside the program
  const fuzz::Ran ran = fuzz::RunProgram(
      [&] {
        error = ExecFromMemory(image, tail);
        code = dos::ChildReturnCode();
      },
      [&](int waits) {
        keyWaits = waits;
        machine::keyboard::Inject(0x1C0D);
      },
      config);
  FUZZ_EXPECT(ran.exitCode == 0);
  FUZZ_EXPECT(runs ? error == dos::Ok : error == dos::BadFormat);
  if (!runs) {
    FUZZ_EXPECT(keyWaits == 0);
    return 0;
  }
  if (header->name == "VIEWER") {
    // The command line ends with the parameter unless it is empty or holds a blank; then
    // the viewer refuses its caller, else it finds no picture. Either says so until a key.
    const bool word =
        !header->parameter.empty() && header->parameter.find_first_of(" \t") == std::string::npos;
    FUZZ_EXPECT(code == (word ? 2 : 1) && keyWaits == 1);
  } else {
    FUZZ_EXPECT(code == 0 && keyWaits == 0);  // the interpreter without /C does nothing
  }
  return 0;
}
