// The colour drift and the one-entry DAC write with its retrace wait.
#include "reader/glow.h"

#include "machine/machine.h"
#include "rip/vga.h"

namespace reader {

bool GlowOn = false;
GlowRgb GlowColour{63, 63, 63};
GlowRgb GlowTarget{0, 0, 0};

namespace {
uint8_t NewTarget() {
  return static_cast<uint8_t>(machine::Random(63));
}  // 0..62
}  // namespace

void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  rip::WaitVerticalRetrace();
  const uint8_t rgb[3] = {red, green, blue};
  rip::SetDacBlock(index, 1, rgb);
}

void SetDacEntry(uint8_t index, const GlowRgb& rgb) {
  SetDacEntry(index, rgb[0], rgb[1], rgb[2]);
}

void StartGlow() {
  for (int i = 0; i < 3; ++i) {
    GlowColour[i] = 63;
    // At most 62, so the first GlowStep always takes each component down from 63.
    GlowTarget[i] = NewTarget();
  }
}

// The components move independently. One at 63 with target 60 goes 62, 61, 60, then holds for one
// step while it draws its next target. Single steps between targets of 0..62 and a start of 63
// keep the values within 0..63.
void GlowStep() {
  for (int i = 0; i < 3; ++i) {
    if (GlowColour[i] == GlowTarget[i]) {
      GlowTarget[i] = NewTarget();
    } else if (GlowColour[i] < GlowTarget[i]) {
      ++GlowColour[i];
    } else {
      --GlowColour[i];
    }
  }
}

}  // namespace reader
