// Turns the machine's display state into pixels, as a VGA monitor would show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/video.h"

namespace frontend {

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row-major
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The display raster of the current mode: text mode 720x400 (9-dot cells, 16-line font),
// mode 10h 640x350, mode 13h 640x400 (each pixel doubled). The CRTC's maximum scan line
// stretches rows; `frame` (display frames since power-on) drives cursor and text blinking.
void RenderDisplay(const machine::video::State& state, uint64_t frame, Image& out);

// The raster as a 4:3 monitor shows it: graphics modes (640 wide) become 640x480 by
// repeating rows; the text raster (720x400) is returned as it is.
Image DisplayAspect(const Image& raster);

// One colour index (0..15) through the attribute palette and the DAC, as 0xAARRGGBB.
uint32_t IndexColour(const machine::video::State& state, uint8_t index);
// A DAC entry as 0xAARRGGBB (6-bit components widened to 8 bits).
uint32_t DacColour(const machine::video::State& state, uint8_t entry);

}  // namespace frontend
