// Turns the machine's display state into pixels, as a VGA monitor would show it.
#pragma once

#include <array>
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

// The same raster as colour indices, one byte a pixel, with the colour each index shows:
// 16 in text mode and mode 10h, 256 in mode 13h.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;          // row-major
  std::array<uint32_t, 256> colours{};  // 0xAARRGGBB
  int colourCount = 0;
};

// The display raster of the current mode: text mode 720x400 (9-dot cells, 16-line font),
// mode 10h 640x350, mode 13h 640x400 (each pixel doubled). The CRTC's maximum scan line
// stretches rows; `frame` (display frames since power-on) drives cursor and text blinking.
void RenderDisplay(const machine::video::State& state, uint64_t frame, Image& out);
// The display raster as indices; false when it shows a colour no index stands for (mode 13h
// with rows past its memory, which show black).
bool RenderIndexed(const machine::video::State& state, uint64_t frame, IndexedImage& out);

// The same raster with colour indices for pixels: in text mode and mode 10h the attribute
// index (0..15, shown through the attribute palette and the DAC), in mode 13h the DAC entry,
// and PastLinearMemory for lines past the 64000 bytes of mode 13h (they show black).
constexpr uint32_t PastLinearMemory = 256;
void RenderIndices(const machine::video::State& state, uint64_t frame, Image& out);
// Only the raster's lines [firstLine, endLine), one after the other into `out`, each
// RasterWidth pixels.
void RenderIndexLines(const machine::video::State& state, uint64_t frame, int firstLine,
                      int endLine, uint32_t* out);
// The size of the mode's raster.
int RasterWidth(const machine::video::State& state);
int RasterHeight(const machine::video::State& state);

// Sets `lines[line]` for each raster line of `b` shown at `frameB` whose indices can differ
// from those of `a` at `frameA` (a different mode or line height: all of them). Colours do
// not count, only what RenderIndices draws.
void ChangedLines(const machine::video::State& a, uint64_t frameA, const machine::video::State& b,
                  uint64_t frameB, std::vector<bool>& lines);

// How many bytes from the start of the mode's memory (the text window, each plane, or the
// mode 13h buffer) the raster shows: nothing past them changes the picture.
size_t ShownBytes(const machine::video::State& state);

// Whether the picture changes with `frame` alone: a text screen with the cursor on, or with
// blinking characters.
bool TextBlinks(const machine::video::State& state);

// The raster as a 4:3 monitor shows it: graphics modes (640 wide) become 640x480 by
// repeating rows; the text raster (720x400) is returned as it is.
Image DisplayAspect(const Image& raster);
// How many rows the monitor shows a raster of this size with, and which raster row its
// row `y` repeats.
int AspectHeight(int width, int height);
inline int AspectSourceRow(int y, int height, int shownHeight) {
  return y * height / shownHeight;
}

// One colour index (0..15) through the attribute palette and the DAC, as 0xAARRGGBB.
uint32_t IndexColour(const machine::video::State& state, uint8_t index);
// A DAC entry as 0xAARRGGBB (6-bit components widened to 8 bits).
uint32_t DacColour(const machine::video::State& state, uint8_t entry);

}  // namespace frontend
