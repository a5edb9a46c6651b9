// Direct VGA register services: the DAC, the retrace wait, fades and the scan-line height.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace rip {

using DacPalette = std::array<uint8_t, 768>;

void WaitVerticalRetrace();
void SetDacBlock(uint8_t firstIndex, uint16_t count, const uint8_t* source);
void GetDacBlock(uint8_t firstIndex, uint16_t count, uint8_t* destination);
void SetMaxScanLine(uint8_t lines);
void FadeOutPalette(DacPalette& palette);
void FadeInPalette(DacPalette target);

}  // namespace rip
