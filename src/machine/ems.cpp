// Expanded memory. A mapped page lives in the frame; mapping another one there writes the
// frame back to its page first, so the frame always shows the page mapped into it.
#include "machine/ems.h"

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "machine/ascii.h"
#include "machine/host/ems.h"
#include "machine/memory.h"
#include "machine/private/services.h"
#include "machine/zeroed_pages.h"

namespace machine::ems {
namespace {

struct Mapping {
  int page = -1;  // index into the pool, -1: nothing mapped
};

struct HandleState {
  std::vector<int> pages;  // pool indices of its logical pages
  bool saved = false;
  std::array<Mapping, PhysicalPages> savedMap{};
};

bool Present = false;
ZeroedPages Pool;  // the pages' storage, taken from the system as each page is first written
std::vector<bool> PageUsed;
std::map<uint16_t, HandleState> Handles;
std::array<Mapping, PhysicalPages> Frame{};

uint8_t* FramePage(int physical) {
  return dos::MemoryAt(FrameSegment * 16u + static_cast<uint32_t>(physical) * PageBytes);
}

void Unload(int physical) {
  if (Frame[physical].page >= 0) {
    std::memcpy(Pool.data() + Frame[physical].page * PageBytes, FramePage(physical), PageBytes);
  }
  Frame[physical].page = -1;
}

void Load(int physical, int page) {
  Unload(physical);
  if (page < 0) return;
  // The page may be up in another physical page too: that copy is the current one.
  for (int other = 0; other < PhysicalPages; ++other) {
    if (Frame[other].page == page) {
      std::memcpy(Pool.data() + page * PageBytes, FramePage(other), PageBytes);
    }
  }
  std::memcpy(FramePage(physical), Pool.data() + page * PageBytes, PageBytes);
  Frame[physical].page = page;
}

uint16_t FreeCount() {
  uint16_t n = 0;
  for (bool used : PageUsed) n += used ? 0 : 1;
  return n;
}

}  // namespace

bool Installed() {
  return Present;
}

uint8_t GetPageFrame(uint16_t* segment) {
  if (!Present) return Malfunction;
  *segment = FrameSegment;
  return Ok;
}

uint8_t GetPageCounts(uint16_t* freePages, uint16_t* total) {
  if (!Present) return Malfunction;
  *freePages = FreeCount();
  *total = static_cast<uint16_t>(PageUsed.size());
  return Ok;
}

uint8_t AllocatePages(uint16_t pages, uint16_t* handle) {
  if (!Present) return Malfunction;
  if (pages > PageUsed.size()) return TooManyPages;
  if (pages > FreeCount()) return NotEnoughFree;
  if (Handles.size() >= 255) return NoMoreHandles;
  uint16_t h = 1;  // handle 0 belongs to the operating system
  while (Handles.count(h)) ++h;
  HandleState& state = Handles[h];
  for (int p = 0; p < static_cast<int>(PageUsed.size()) && state.pages.size() < pages; ++p) {
    if (!PageUsed[p]) {
      PageUsed[p] = true;
      state.pages.push_back(p);
    }
  }
  *handle = h;
  return Ok;
}

uint8_t MapPage(uint8_t physical, uint16_t logical, uint16_t handle) {
  if (!Present) return Malfunction;
  auto it = Handles.find(handle);
  if (it == Handles.end()) return BadHandle;
  if (physical >= PhysicalPages) return PhysicalPageOutOfRange;
  if (logical != Unmapped && logical >= it->second.pages.size()) return LogicalPageOutOfRange;
  if (faults::Strike(faults::Fault::EmsMap)) return Malfunction;
  Load(physical, logical == Unmapped ? -1 : it->second.pages[logical]);
  return Ok;
}

uint8_t FreePages(uint16_t handle) {
  if (!Present) return Malfunction;
  auto it = Handles.find(handle);
  if (it == Handles.end()) return BadHandle;
  if (it->second.saved) return ContextError;
  for (int page : it->second.pages) {
    for (auto& mapping : Frame) {
      if (mapping.page == page) mapping.page = -1;
    }
    PageUsed[page] = false;
  }
  Handles.erase(it);
  return Ok;
}

uint8_t SavePageMap(uint16_t handle) {
  if (!Present) return Malfunction;
  auto it = Handles.find(handle);
  if (it == Handles.end()) return BadHandle;
  if (it->second.saved) return MapAlreadySaved;
  it->second.saved = true;
  it->second.savedMap = Frame;
  return Ok;
}

uint8_t RestorePageMap(uint16_t handle) {
  if (!Present) return Malfunction;
  auto it = Handles.find(handle);
  if (it == Handles.end()) return BadHandle;
  if (!it->second.saved) return NoSavedMap;
  it->second.saved = false;
  for (int p = 0; p < PhysicalPages; ++p) Load(p, it->second.savedMap[p].page);
  return Ok;
}

uint16_t OpenHandles() {
  return static_cast<uint16_t>(Handles.size());
}

bool IsDeviceName(std::string_view name) {
  const size_t slash = name.find_last_of(":\\/");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return AsciiCaseEqual(name, DeviceName) && Present;
}

void Reset(uint32_t kilobytes) {
  const uint32_t pages = kilobytes / (PageBytes / 1024);
  Present = pages > 0;
  Pool = ZeroedPages(static_cast<size_t>(pages) * PageBytes);
  PageUsed.assign(pages, false);
  Handles.clear();
  Frame = {};
  // The manager's entry point; a program asks the vector before it asks the device.
  dos::SetVector(0x67, Present ? dos::FarPtr{0xC800, 0x0012} : dos::FarPtr{});
}

}  // namespace machine::ems
