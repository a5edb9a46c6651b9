/*
 * Works on the display hardware directly; each fade step changes a palette in memory, waits for
 * the retrace, then writes all 256 colours.
 */
#include "rip/vga.h"

#include "machine/video.h"

namespace rip {

void WaitVerticalRetrace() {
  machine::video::WaitRetraceEnd();
}

void SetDacBlock(uint8_t firstIndex, uint16_t count, const uint8_t* source) {
  if (count == 0) return;
  machine::video::WriteDac(firstIndex, source, count);
}

void GetDacBlock(uint8_t firstIndex, uint16_t count, uint8_t* destination) {
  if (count == 0) return;
  machine::video::ReadDac(firstIndex, destination, count);
}

void SetMaxScanLine(uint8_t lines) {
  const uint8_t value = machine::video::ReadCrtc(9);
  // Keeps the register's upper three bits, which hold other settings; `lines` must fit in the
  // lower five.
  machine::video::WriteCrtc(9, static_cast<uint8_t>((value & 0xE0) + lines));
}

void FadeOutPalette(DacPalette& palette) {
  // A component of 40 stays put until the threshold reaches 40, then loses one per pass and ends
  // at 0.
  for (int threshold = 63; threshold >= 1; --threshold) {
    for (uint8_t& component : palette) {
      if (component >= threshold) --component;
    }
    WaitVerticalRetrace();
    SetDacBlock(0, 256, palette.data());
  }
}

void FadeInPalette(DacPalette target) {
  DacPalette current;
  GetDacBlock(0, 256, current.data());
  // Components only rise here, so one already above its target keeps its value.
  for (int step = 0; step <= 63; ++step) {
    for (size_t i = 0; i < current.size(); ++i) {
      if (current[i] < target[i]) ++current[i];
    }
    WaitVerticalRetrace();
    SetDacBlock(0, 256, current.data());
  }
}

}  // namespace rip
