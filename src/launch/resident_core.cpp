// The resident core's swap routine. From the copy-out on it uses only what the core
// keeps: its own variables, and its private stack in the program's memory.
#include "launch/resident_core.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "launch/swap_space.h"
#include "machine/dos.h"
#include "machine/ems.h"
#include "machine/exec.h"
#include "machine/keyboard.h"
#include "machine/teletype.h"
#include "machine/video.h"

namespace launch {

namespace dos = machine::dos;
namespace ems = machine::ems;

// Runs another program in the memory of this one. SwapAndRun copies the region above the resident
// core to expanded memory or a file, shrinks the program's memory block to the core, executes the
// child, grows the block again and copies the region back. The swap space must be reserved before
// the call, as its handles are just taken over into Core. A failure before the child runs returns
// status 1; one in regrowing the block or copying back ends the program.
bool SwapMessagesOn = true;
uint32_t LastCopiedOut = 0;
uint32_t LastCopiedIn = 0;

namespace {

// 70000 bytes go as 32768, 32768 and 4464; each count fits the 16 bits of a DOS transfer.
constexpr uint32_t FileChunk = 32768;
constexpr uint16_t StubOffset = 0x0010;  // an IRET inside the core
// Packed one after another from the private stack's offset: path 64 bytes, tail 128, two FCBs of
// 16, then the parameter block.
constexpr uint16_t PathAt = PrivateStackOffset, TailAt = PathAt + 64, Fcb1At = TailAt + 128,
                   Fcb2At = Fcb1At + 16, ParameterBlockAt = Fcb2At + 16;

// The core's variables.
struct CoreState {
  uint32_t swapBytes = 0;
  uint16_t emsHandle = 0, frameSegment = 0;
  dos::Handle fileHandle = 0;
  uint16_t psp = 0;
  // Stays 1 unless Exec is reached.
  int16_t status = 1;
  bool inExpandedMemory = false;
  // The block's size before shrinking, needed to grow it back.
  uint16_t blockParagraphs = 0;
  dos::FarPtr oldBreak, oldCtrlC;
  std::function<void()> oldBreakHandler;
  uint8_t cursorRow = 0, cursorColumn = 0;
} Core;

uint8_t* Region(uint32_t offset) {
  return dos::MemoryAt(SwapRegionLinear() + offset);
}

void Message(std::string_view bytes) {
  if (SwapMessagesOn) machine::video::Teletype(bytes);
}

// The vectors must point into the core, since the memory above it is given to the child.
void IgnoreBreaks() {
  const dos::FarPtr stub{ResidentCoreStart().segment, StubOffset};
  dos::SetVector(0x1B, stub);
  dos::SetVector(0x23, stub);
  machine::keyboard::SetBreakHandler([] {});
}

void RestoreBreaks() {
  dos::SetVector(0x1B, Core.oldBreak);
  dos::SetVector(0x23, Core.oldCtrlC);
  machine::keyboard::SetBreakHandler(Core.oldBreakHandler);
}

// Called when the swapped region cannot be brought back, so there is no caller left to return to.
[[noreturn]] void LostTheProgram() {
  RestoreBreaks();
  dos::Terminate(1);
}

// Expanded memory: page by page through physical page 0, the page map kept around it.
bool CopyExpanded(bool out) {
  if (ems::SavePageMap(Core.emsHandle) != ems::Ok) return false;
  uint8_t* frame = dos::MemoryAt(Core.frameSegment * 16u);
  bool ok = true;
  for (uint32_t done = 0, page = 0; done < Core.swapBytes; done += ems::PageBytes, ++page) {
    if (ems::MapPage(0, static_cast<uint16_t>(page), Core.emsHandle) != ems::Ok) {
      // Leaves the loop instead of returning, so that the page map is still restored.
      ok = false;
      break;
    }
    const uint32_t count = std::min(ems::PageBytes, Core.swapBytes - done);
    if (out) {
      std::memcpy(frame, Region(done), count);
    } else {
      std::memcpy(Region(done), frame, count);
    }
  }
  ems::RestorePageMap(Core.emsHandle);
  return ok;
}

bool CopyFile(bool out) {
  // Both directions start at the beginning, so each offset is read back from where it was written.
  if (dos::Seek(Core.fileHandle, 0, dos::FromStart, nullptr) != dos::Ok) return false;
  for (uint32_t done = 0; done < Core.swapBytes; done += FileChunk) {
    const uint32_t count = std::min(FileChunk, Core.swapBytes - done);
    uint32_t moved = 0;
    const uint16_t e = out ? dos::Write(Core.fileHandle, Region(done), count, &moved)
                           : dos::Read(Core.fileHandle, Region(done), count, &moved);
    // DOS reports a full disk as a short count without an error, so the count is checked too.
    if (e != dos::Ok || moved != count) return false;
  }
  return true;
}

bool Copy(bool out) {
  return Core.inExpandedMemory ? CopyExpanded(out) : CopyFile(out);
}

void BuildExecData(const std::string& path, const std::string& tail) {
  const uint16_t core = ResidentCoreStart().segment;
  const uint32_t base = core * 16u;
  // 63 characters and the final zero fill the 64-byte field.
  const std::string cutPath = path.substr(0, 63);
  std::memcpy(dos::MemoryAt(base + PathAt), cutPath.c_str(), cutPath.size() + 1);
  // The count byte, 126 characters and the carriage return make exactly 128 bytes.
  const std::string cutTail = tail.substr(0, 126);
  *dos::MemoryAt(base + TailAt) = static_cast<uint8_t>(cutTail.size());
  std::memcpy(dos::MemoryAt(base + TailAt + 1), cutTail.data(), cutTail.size());
  *dos::MemoryAt(base + TailAt + 1 + cutTail.size()) = 0x0D;
  dos::FarPtr after;
  dos::ParseFileName({core, TailAt + 1}, 1, {core, Fcb1At}, &after);
  // Parsing goes on where the first name ended, so the FCBs get the first two arguments.
  dos::ParseFileName(after, 1, {core, Fcb2At}, &after);
  const uint32_t block = base + ParameterBlockAt;
  // The word at 2Ch of the PSP is the environment segment, which the child is given too.
  dos::PokeWord(block, dos::PeekWord(Core.psp * 16u + 0x2C));
  // Three far pointers, offset before segment: the tail and both FCBs.
  const uint16_t words[] = {TailAt, core, Fcb1At, core, Fcb2At, core};
  for (int k = 0; k < 6; ++k) dos::PokeWord(block + 2 + 2 * k, words[k]);
}

}  // namespace

dos::FarPtr ResidentCoreStart() {
  return {dos::Program().imageSegment, 0};
}

uint32_t SwapRegionLinear() {
  return dos::Linear(ResidentCoreStart()) + ResidentCoreBytes;
}

int16_t SwapAndRun(const std::string& programPath, const std::string& commandTail) {
  Core = {};
  Core.swapBytes = SwapBytes;
  Core.emsHandle = EmsHandle;
  Core.frameSegment = EmsFrameSegment;
  Core.fileHandle = SwapFileHandle;
  Core.psp = dos::Program().psp;
  Core.inExpandedMemory = EmsReserved;
  Core.status = 1;
  LastCopiedOut = LastCopiedIn = 0;

  // Must be read before IgnoreBreaks replaces them.
  Core.oldBreak = dos::GetVector(0x1B);
  Core.oldCtrlC = dos::GetVector(0x23);
  Core.oldBreakHandler = machine::keyboard::BreakHandler();
  IgnoreBreaks();

  Message("Swapping out...");
  bool swappedOut = Copy(true);
  Message("\r               \r");
  if (swappedOut) {
    LastCopiedOut = Core.swapBytes;
    // The memory control block lies one paragraph below the PSP, with the block's size in
    // paragraphs at offset 3.
    Core.blockParagraphs = dos::PeekWord((Core.psp - 1) * 16u + 3);
    const uint32_t coreEnd = dos::Linear(ResidentCoreStart()) + ResidentCoreBytes;
    // Rounded up to keep the core whole: an end at 12345h with the PSP at 1000h keeps 235h
    // paragraphs.
    const uint16_t keep = static_cast<uint16_t>((coreEnd + 15) / 16 - Core.psp);
    uint16_t largest = 0;
    // If shrinking is refused, the child is skipped but the region is still copied back.
    if (dos::ResizeMemory(Core.psp, keep, &largest) == dos::Ok) {
      BuildExecData(programPath, commandTail);
      const uint16_t core = ResidentCoreStart().segment;
      Core.status = static_cast<int16_t>(dos::Exec({core, PathAt}, {core, ParameterBlockAt}));
      // The region lies beyond the shrunken block, so the memory must be owned again before the
      // copy back.
      if (dos::ResizeMemory(Core.psp, Core.blockParagraphs, &largest) != dos::Ok) {
        LostTheProgram();
      }
    }
    // The child may have set these vectors itself.
    IgnoreBreaks();
    const auto& video = machine::video::Current();
    // Taken before the message moves the cursor, so it can go back to where the child left it.
    Core.cursorRow = video.cursorRow;
    Core.cursorColumn = video.cursorColumn;
    Message("\r\nSwapping in...");
    if (!Copy(false)) LostTheProgram();
    LastCopiedIn = Core.swapBytes;
    Message("\r              \r");
    if (SwapMessagesOn) machine::video::SetCursorPosition(Core.cursorRow, Core.cursorColumn);
  }
  RestoreBreaks();
  return Core.status;
}

}  // namespace launch
