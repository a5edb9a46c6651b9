#include "frontend/monitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/font/vga_fonts.h"
#include "machine/video.h"

namespace {

using machine::video::State;

State TextState() {
  State s;
  s.attributePalette = machine::video::DefaultEgaPalette;
  s.dac = machine::video::DefaultDac(3);
  s.crtc[9] = 0x4F;
  s.crtc[0x0A] = 0x20;  // no cursor
  s.modeControl = 0x0C;
  for (size_t i = 0; i < s.text.size(); i += 2) {
    s.text[i] = ' ';
    s.text[i + 1] = 0x07;
  }
  return s;
}

void Put(State& s, int row, int column, uint8_t ch, uint8_t attr) {
  s.text[(row * 80 + column) * 2] = ch;
  s.text[(row * 80 + column) * 2 + 1] = attr;
}

constexpr uint32_t Black = 0xFF000000, White = 0xFFFFFFFF, Blue = 0xFF0000AA, Brown = 0xFFAA5500;

TEST(Raster, GlyphsInNineDotCellsWithTheColourPath) {
  State s = TextState();
  Put(s, 2, 3, 'A', 0x1F);   // white on blue
  Put(s, 0, 0, 0xC4, 0x06);  // a line-graphics character in brown
  Put(s, 0, 1, '-', 0x06);
  frontend::Image image;
  frontend::RenderDisplay(s, 0, image);
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  const uint8_t* glyph = &machine::font::Vga8x16[('A') * 16];
  for (int line = 0; line < 16; ++line) {
    for (int x = 0; x < 8; ++x) {
      const bool on = glyph[line] & (0x80 >> x);
      EXPECT_EQ(image.At(3 * 9 + x, 2 * 16 + line), on ? White : Blue) << line << "," << x;
    }
    EXPECT_EQ(image.At(3 * 9 + 8, 2 * 16 + line), Blue);  // the ninth column is background
  }
  // Colour 6 goes through palette register 14h: brown, not DAC entry 6.
  const int barLine = 7;  // the horizontal bar of C4h
  ASSERT_TRUE(machine::font::Vga8x16[0xC4 * 16 + barLine] & 1);
  EXPECT_EQ(image.At(7, barLine), Brown);
  EXPECT_EQ(image.At(8, barLine), Brown);  // C0h..DFh repeat column 8
  Put(s, 0, 2, 0xB2, 0x06);                // dark shade: outside C0h..DFh
  frontend::RenderDisplay(s, 0, image);
  ASSERT_TRUE(machine::font::Vga8x16[0xB2 * 16 + 7] & 1);
  EXPECT_EQ(image.At(2 * 9 + 8, 7), Black);  // so their ninth column stays background
}

TEST(Raster, BlinkOrBrightBackground) {
  State s = TextState();
  Put(s, 0, 0, 0xDB, 0x9E);  // full block, yellow, bit 7 set, blue background
  frontend::Image image;
  frontend::RenderDisplay(s, 0, image);
  EXPECT_EQ(image.At(2, 2), 0xFFFFFF55);  // blink phase on: yellow
  frontend::RenderDisplay(s, 16, image);
  EXPECT_EQ(image.At(2, 2), Blue);  // off phase shows the background
  s.modeControl &= ~0x08;           // bright backgrounds
  frontend::RenderDisplay(s, 16, image);
  EXPECT_EQ(image.At(2, 2), 0xFFFFFF55);
  Put(s, 0, 1, ' ', 0x90);
  frontend::RenderDisplay(s, 16, image);
  EXPECT_EQ(image.At(12, 2), 0xFF5555FF);  // light blue background
}

TEST(Raster, MaxScanLineSqueezesTextRowsAndStretchesPixelRows) {
  State s = TextState();
  Put(s, 1, 0, 0xDB, 0x0F);  // full block in row 2
  s.crtc[9] = 0x41;          // two scan lines a row
  frontend::Image image;
  frontend::RenderDisplay(s, 0, image);
  EXPECT_EQ(image.At(1, 1), Black);
  EXPECT_EQ(image.At(1, 2), White);  // row 2 now starts at line 2
  EXPECT_EQ(image.At(1, 3), White);
  EXPECT_EQ(image.At(1, 4), Black);

  State g;
  g.mode = machine::video::ModeEga;
  g.attributePalette = machine::video::DefaultEgaPalette;
  g.dac = machine::video::DefaultDac(0x10);
  g.planes[0][80] = 0x80;  // pixel (0, 1) in colour 1
  g.crtc[9] = 0x40;
  frontend::RenderDisplay(g, 0, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 350);
  EXPECT_EQ(image.At(0, 1), Blue);
  EXPECT_EQ(image.At(0, 2), Black);
  g.crtc[9] = 0x42;  // each pixel row shown three times
  frontend::RenderDisplay(g, 0, image);
  EXPECT_EQ(image.At(0, 2), Black);
  EXPECT_EQ(image.At(0, 3), Blue);
  EXPECT_EQ(image.At(0, 5), Blue);
  EXPECT_EQ(image.At(0, 6), Black);
}

TEST(Raster, CursorShowsInTheCellsForegroundAndBlinks) {
  State s = TextState();
  Put(s, 0, 0, ' ', 0x0E);
  s.crtc[0x0A] = 0x0D;
  s.crtc[0x0B] = 0x0E;
  frontend::Image image;
  frontend::RenderDisplay(s, 0, image);
  EXPECT_EQ(image.At(4, 12), Black);
  EXPECT_EQ(image.At(4, 13), 0xFFFFFF55);
  EXPECT_EQ(image.At(4, 14), 0xFFFFFF55);
  EXPECT_EQ(image.At(4, 15), Black);
  frontend::RenderDisplay(s, 8, image);
  EXPECT_EQ(image.At(4, 13), Black);
}

// Some machine states of each mode, with what is hard to get right in them: blinking,
// bright backgrounds, the cursor, line-graphics characters, the scan-line stretch, colours
// shared by two indices.
std::vector<State> StatesOfEveryMode() {
  std::vector<State> states;
  uint32_t seed = 22;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  State text = TextState();
  for (size_t i = 0; i < 4000; ++i) text.text[i] = static_cast<uint8_t>(next());
  text.crtc[0x0A] = 0x0D;
  text.crtc[0x0B] = 0x0E;
  text.cursorRow = 3;
  text.cursorColumn = 7;
  states.push_back(text);
  text.modeControl &= ~0x08;  // bright backgrounds
  text.crtc[9] = 0x48;        // nine lines a row
  text.attributePalette[9] = text.attributePalette[1];
  states.push_back(text);

  State ega;
  ega.mode = machine::video::ModeEga;
  ega.attributePalette = machine::video::DefaultEgaPalette;
  ega.dac = machine::video::DefaultDac(0x10);
  for (auto& plane : ega.planes)
    for (size_t i = 0; i < 28000; ++i) plane[i] = static_cast<uint8_t>(next() & next());
  states.push_back(ega);
  ega.crtc[9] = 0x42;
  ega.attributePalette[5] = ega.attributePalette[12];
  states.push_back(ega);

  State vga;
  vga.mode = machine::video::ModeVga256;
  vga.dac = machine::video::DefaultDac(0x13);
  vga.crtc[9] = 0x41;
  for (size_t i = 0; i < 64000; ++i) vga.linear[i] = static_cast<uint8_t>(next());
  states.push_back(vga);
  return states;
}

TEST(Raster, IndicesShowTheColoursOfTheRaster) {
  for (const State& s : StatesOfEveryMode()) {
    for (uint64_t frame : {0, 8, 16, 24}) {  // cursor and blink phases
      SCOPED_TRACE(testing::Message() << "mode " << int{s.mode} << ", frame " << frame);
      frontend::Image rgba;
      frontend::IndexedImage indexed;
      frontend::RenderDisplay(s, frame, rgba);
      ASSERT_TRUE(frontend::RenderIndexed(s, frame, indexed));
      ASSERT_EQ(indexed.width, rgba.width);
      ASSERT_EQ(indexed.height, rgba.height);
      EXPECT_EQ(indexed.colourCount, s.mode == machine::video::ModeVga256 ? 256 : 16);
      size_t wrong = 0;
      for (size_t i = 0; i < rgba.pixels.size(); ++i) {
        wrong += indexed.pixels[i] >= indexed.colourCount ||
                 indexed.colours[indexed.pixels[i]] != rgba.pixels[i];
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

TEST(Raster, Mode13hPastItsMemoryHasNoIndex) {
  State vga;
  vga.mode = machine::video::ModeVga256;
  vga.dac = machine::video::DefaultDac(0x13);
  vga.crtc[9] = 0x40;  // one line a row: the lower 200 lines lie past the 64000 bytes
  frontend::Image rgba;
  frontend::IndexedImage indexed;
  frontend::RenderDisplay(vga, 0, rgba);
  EXPECT_EQ(rgba.At(0, 300), Black);
  EXPECT_FALSE(frontend::RenderIndexed(vga, 0, indexed));
}

}  // namespace
