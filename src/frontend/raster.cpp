/*
 * Turns the state of the video hardware into an image of 32-bit pixels. RenderDisplay picks a
 * renderer by mode, and that renderer sizes the caller's image and writes each pixel of it. The
 * palette is resolved into a table before the pixel loops, which then only look colours up.
 * DisplayAspect is a separate step on a finished raster. Nothing is kept between calls: blinking
 * follows from the frame number passed in.
 */
#include "frontend/raster.h"

#include <algorithm>
#include <array>

#include "machine/font/vga_fonts.h"

namespace frontend {
namespace {

using machine::video::State;

constexpr uint32_t Black = 0xFF000000;

// The 16 colour indices through the attribute palette and the DAC.
std::array<uint32_t, 16> SixteenColours(const State& s) {
  std::array<uint32_t, 16> colour;
  for (int i = 0; i < 16; ++i) colour[i] = IndexColour(s, static_cast<uint8_t>(i));
  return colour;
}

void RenderText(const State& s, uint64_t frame, Image& out) {
  out.width = 720;
  out.height = 400;
  out.pixels.resize(720 * 400);
  const std::array<uint32_t, 16> colour = SixteenColours(s);
  const bool blinkMode = (s.modeControl & 0x08) != 0;
  const bool lineGraphics = (s.modeControl & 0x04) != 0;
  const bool blinkVisible = (frame & 16) == 0;  // characters blink every 16 frames
  // The register holds the row height less one: 15 gives 16 lines and so 25 rows, and the divisor
  // is never 0.
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;
  const bool cursorOn = (s.crtc[0x0A] & 0x20) == 0 && (frame & 8) == 0;
  const int cursorStart = s.crtc[0x0A] & 0x1F, cursorEnd = s.crtc[0x0B] & 0x1F;
  const uint8_t* font = machine::font::Vga8x16.data();

  for (int line = 0; line < 400; ++line) {
    const int row = line / linesPerRow, glyphLine = line % linesPerRow;
    uint32_t* dst = &out.pixels[static_cast<size_t>(line) * 720];
    for (int column = 0; column < 80; ++column, dst += 9) {
      // Fewer lines a row put more than 25 rows on the picture, so the offset wraps at the
      // window's end.
      const size_t offset =
          (static_cast<size_t>(row) * 80 + column) * 2 % machine::video::TextWindowBytes;
      const uint8_t ch = s.text[offset], attr = s.text[offset + 1];
      uint32_t fg = colour[attr & 0x0F];
      // With blinking on, bit 7 of the attribute is the blink flag and leaves three bits of
      // background: 0x9F has background 1 then, 9 otherwise.
      const uint32_t bg = colour[blinkMode ? (attr >> 4) & 7 : attr >> 4];
      if (blinkMode && (attr & 0x80) && !blinkVisible) fg = bg;
      uint16_t bits = glyphLine < 16 ? font[ch * 16 + glyphLine] : 0;
      bits = static_cast<uint16_t>(bits << 1);
      // The ninth dot, blank after the shift, repeats the eighth for these characters so that
      // horizontal lines join across cells.
      if (lineGraphics && ch >= 0xC0 && ch <= 0xDF) bits |= (bits >> 1) & 1;
      if (cursorOn && row == s.cursorRow && column == s.cursorColumn && glyphLine >= cursorStart &&
          glyphLine <= cursorEnd) {
        bits = 0x1FF;
      }
      for (int x = 0; x < 9; ++x) dst[x] = (bits & (0x100 >> x)) ? fg : bg;
    }
  }
}

void RenderPlanar(const State& s, Image& out) {
  out.width = 640;
  out.height = 350;
  out.pixels.resize(640 * 350);
  const std::array<uint32_t, 16> colour = SixteenColours(s);
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;  // the scan-line stretch repeats rows
  for (int line = 0; line < 350; ++line) {
    const int row = line / linesPerRow;
    uint32_t* dst = &out.pixels[static_cast<size_t>(line) * 640];
    const size_t base = static_cast<size_t>(row) * 80;
    for (int byte = 0; byte < 80; ++byte) {
      const size_t at = (base + byte) % machine::video::PlaneBytes;
      const uint8_t p0 = s.planes[0][at], p1 = s.planes[1][at], p2 = s.planes[2][at],
                    p3 = s.planes[3][at];
      for (int bit = 7; bit >= 0; --bit) {
        // One bit from each plane, plane 0 lowest: set in planes 0 and 2 only, it is colour 5.
        const int index = ((p0 >> bit) & 1) | ((p1 >> bit) & 1) << 1 | ((p2 >> bit) & 1) << 2 |
                          ((p3 >> bit) & 1) << 3;
        *dst++ = colour[index];
      }
    }
  }
}

void RenderLinear(const State& s, Image& out) {
  out.width = 640;
  out.height = 400;
  out.pixels.resize(640 * 400);
  std::array<uint32_t, 256> colour;
  for (int i = 0; i < 256; ++i) colour[i] = DacColour(s, static_cast<uint8_t>(i));
  const int linesPerRow = (s.crtc[9] & 0x1F) + 1;  // 2 by default: 200 rows on 400 lines
  for (int line = 0; line < 400; ++line) {
    const int row = line / linesPerRow;
    uint32_t* dst = &out.pixels[static_cast<size_t>(line) * 640];
    for (int x = 0; x < 320; ++x) {
      const size_t at = static_cast<size_t>(row) * 320 + x;
      // One line a row asks for rows past the 200 of 320 bytes (64000); those come out black.
      const uint32_t c = at < 64000 ? colour[s.linear[at]] : Black;
      dst[2 * x] = dst[2 * x + 1] = c;
    }
  }
}

}  // namespace

uint32_t DacColour(const State& s, uint8_t entry) {
  // Widens 6 bits to 8 by repeating the top two at the bottom, so 63 becomes 255 and 32 becomes
  // 130. Components must stay within 63 to keep to their own channel.
  const auto widen = [](uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return 0xFF000000u | widen(s.dac[entry * 3]) << 16 | widen(s.dac[entry * 3 + 1]) << 8 |
         widen(s.dac[entry * 3 + 2]);
}

uint32_t IndexColour(const State& s, uint8_t index) {
  return DacColour(s, s.attributePalette[index & 0x0F] & 0x3F);
}

Image DisplayAspect(const Image& raster) {
  // Text rasters, 720 wide, pass through unstretched.
  if (raster.width != 640) return raster;
  Image out;
  out.width = 640;
  out.height = 480;
  out.pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y) {
    // From 350 lines, y 1 takes row 0, y 2 row 1 and y 479 row 349: some rows repeat, none is
    // skipped.
    const int from = y * raster.height / 480;
    std::copy_n(&raster.pixels[static_cast<size_t>(from) * 640], 640,
                &out.pixels[static_cast<size_t>(y) * 640]);
  }
  return out;
}

void RenderDisplay(const State& state, uint64_t frame, Image& out) {
  switch (state.mode) {
    case machine::video::ModeEga:
      RenderPlanar(state, out);
      break;
    case machine::video::ModeVga256:
      RenderLinear(state, out);
      break;
    default:
      RenderText(state, frame, out);
      break;
  }
}

}  // namespace frontend
