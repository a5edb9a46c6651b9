// The table of the machine's programs and what they share: their prefix and block, and
// console output through the BIOS teletype.
#include "machine/programs/programs.h"

#include <array>

#include "machine/memory.h"
#include "machine/pcx.h"

namespace machine::programs {
namespace {

// The viewer holds its picture file (run-length coded, at most twice the pixels plus
// header and palette) and the 64000 pixels beside it.
constexpr uint32_t ViewerBytes = 256 + MaxPictureFileBytes + 64000;

constexpr std::array<Entry, 2> Programs = {{
    {"COMMAND", CommandInterpreter, 0x100},
    {"VIEWER", PictureViewer, static_cast<uint16_t>((ViewerBytes + 15) / 16)},
}};

}  // namespace

const Entry* Find(std::string_view name) {
  for (const Entry& entry : Programs) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::string CommandTail(uint16_t psp) {
  const uint8_t* tail = dos::MemoryAt(psp * 16u + 0x80);
  return std::string(reinterpret_cast<const char*>(tail + 1), std::min<uint8_t>(tail[0], 126));
}

uint32_t BlockBytes(uint16_t psp) {
  for (const auto& block : dos::MemoryBlocks()) {
    if (block.segment == psp) return block.paragraphs * 16u;
  }
  return 0;
}

uint8_t* Block(uint16_t psp) {
  return dos::MemoryAt(psp * 16u);
}

}  // namespace machine::programs
