// The display state as terminal cells: colours from the live DAC, blinking, the stretch,
// the cursor, graphics as half blocks.
#include "frontend/terminal/term_screen.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace frontend::terminal;
using machine::video::State;

State TextState() {
  State s;
  s.mode = machine::video::ModeText;
  s.attributePalette = machine::video::DefaultEgaPalette;
  s.dac = machine::video::DefaultDac(machine::video::ModeText);
  s.crtc[9] = 15;
  s.crtc[0x0A] = 0x0D;
  s.crtc[0x0B] = 0x0E;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      s.text[(row * 80 + column) * 2] = static_cast<uint8_t>('A' + row);
      s.text[(row * 80 + column) * 2 + 1] = 0x1F;  // white on blue
    }
  }
  return s;
}

TEST(TermScreen, TextCellsTakeTheirColoursFromTheLiveDac) {
  State s = TextState();
  s.text[0] = 0xDB;  // full block, code page 437
  Screen screen;
  TextScreen(s, 0, screen);
  EXPECT_EQ(screen.At(0, 0).glyph, U'\u2588');
  EXPECT_EQ(screen.At(0, 1).glyph, U'A');
  EXPECT_EQ(screen.At(24, 0).glyph, U'Y');
  EXPECT_EQ(screen.At(0, 1).fg, 0xFFFFFFu);
  EXPECT_EQ(screen.At(0, 1).bg, 0x0000AAu);
  // A fade step: the DAC entry behind blue (attribute palette 1 -> DAC 1) halves.
  s.dac[1 * 3 + 2] = 21;
  TextScreen(s, 0, screen);
  EXPECT_EQ(screen.At(0, 1).bg, 0x000055u);
}

TEST(TermScreen, BlinkingCharactersAndBrightBackgrounds) {
  State s = TextState();
  s.text[1] = 0x9E;  // blinking yellow on blue
  s.modeControl = 0x0C;
  Screen on, off;
  TextScreen(s, 0, on);
  TextScreen(s, 16, off);
  EXPECT_EQ(on.At(0, 0).glyph, U'A');
  EXPECT_EQ(off.At(0, 0).glyph, U' ');
  EXPECT_EQ(off.At(0, 0).bg, 0x0000AAu);
  s.modeControl = 0x04;  // blinking off: bit 7 is a bright background
  TextScreen(s, 16, off);
  EXPECT_EQ(off.At(0, 0).glyph, U'A');
  EXPECT_EQ(off.At(0, 0).bg, 0x5555FFu);
}

TEST(TermScreen, TheStretchShowsWhatTheMiddleOfEachRowShows) {
  State s = TextState();
  struct Case {
    int maxScanLine, cellRow;
    char32_t glyph;  // ' ' where the text row's font has ended
  } const cases[] = {
      {15, 0, U'A'}, {15, 24, U'Y'}, {1, 0, U'E'},   // 2-line rows: row 4 at line 8
      {1, 2, U'U'},  {1, 3, U' '},                   // past the 25 rows: blank memory
      {7, 1, U'D'},  {31, 0, U'A'},  {31, 1, U' '},  // 32-line rows: below the font
  };
  for (const Case& c : cases) {
    s.crtc[9] = static_cast<uint8_t>(c.maxScanLine);
    Screen screen;
    TextScreen(s, 0, screen);
    EXPECT_EQ(screen.At(c.cellRow, 10).glyph, c.glyph) << c.maxScanLine << " row " << c.cellRow;
  }
}

TEST(TermScreen, TheCursorAsTheCrtcHasIt) {
  State s = TextState();
  s.cursorRow = 7;
  s.cursorColumn = 33;
  Screen screen;
  TextScreen(s, 0, screen);
  EXPECT_TRUE(screen.cursor.visible);
  EXPECT_EQ(screen.cursor.row, 7);
  EXPECT_EQ(screen.cursor.column, 33);
  EXPECT_EQ(screen.cursor.shape, CursorShape::Underline);
  s.crtc[0x0A] = 0;
  s.crtc[0x0B] = 15;
  TextScreen(s, 0, screen);
  EXPECT_EQ(screen.cursor.shape, CursorShape::Block);
  s.crtc[0x0A] = 0x20;  // the BIOS's hidden cursor
  TextScreen(s, 0, screen);
  EXPECT_FALSE(screen.cursor.visible);
}

TEST(TermScreen, GraphicsTakeTheLargestFourToThreeArea) {
  struct Case {
    int columns, rows, cellWidth, cellHeight;
    CellArea area;
  } const cases[] = {
      {120, 40, 0, 0, {106, 40}},   // cells of unknown size: 1:2, square half blocks
      {120, 40, 9, 18, {106, 40}},  // the same, said by the terminal
      {80, 25, 0, 0, {66, 25}},     // the smallest terminal: bars left and right
      {300, 50, 0, 0, {133, 50}},
      {100, 100, 0, 0, {100, 37}},  // a tall terminal: bars above and below
      {120, 40, 6, 13, {115, 40}},  // narrow cells take more of them
      {80, 25, 10, 40, {80, 15}},
  };
  for (const Case& c : cases) {
    const CellArea area = HalfBlockArea(c.columns, c.rows, c.cellWidth, c.cellHeight);
    EXPECT_EQ(area.columns, c.area.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(area.rows, c.area.rows) << c.columns << "x" << c.rows;
  }
}

// A half block shows one colour of the pixels it covers: the one nearest, perceptually, to
// what they look like together.
TEST(TermScreen, EachHalfBlockTakesTheNearestOfTheColoursItCovers) {
  constexpr uint32_t Blue = 0xFF0000AA, Purple = 0xFF5500AA, White = 0xFFFFFFFF, Black = 0xFF000000;
  constexpr uint32_t Red = 0xFFAA0000, Yellow = 0xFFFFFF55;
  // Areas of 8x7 pixels: 640x350 over 80 cells and 50 half-block rows.
  const struct Case {
    const char* what;
    std::function<uint32_t(int x, int y)> pixel;
    uint32_t shown;
  } cases[] = {
      {"one colour", [](int, int) { return Blue; }, Blue},
      {"dithered blue and purple: one of them, no blend",
       [](int x, int y) { return (x + y) % 2 ? Purple : Blue; }, Purple},
      {"two lines of white on black look bright", [](int, int y) { return y < 2 ? White : Black; },
       White},
      {"one white dot on black is lost", [](int x, int y) { return x + y == 0 ? White : Black; },
       Black},
      {"a little yellow in red", [](int x, int) { return x == 0 ? Yellow : Red; }, Red},
  };
  for (const Case& c : cases) {
    frontend::Image raster;
    raster.width = 640;
    raster.height = 350;
    raster.pixels.assign(640 * 350, Black);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 8; ++x) raster.pixels[y * 640 + x] = c.pixel(x, y);
    }
    Screen screen;
    HalfBlockScreen(raster, CellArea{80, 25}, screen);
    ASSERT_EQ(screen.columns, 80);
    ASSERT_EQ(screen.rows, 25);
    EXPECT_EQ(screen.At(0, 0).fg, c.shown & 0xFFFFFF) << c.what;
    EXPECT_EQ(screen.At(0, 0).bg, 0u) << c.what;
    EXPECT_EQ(screen.At(0, 0).glyph, c.shown == Black ? U' ' : U'\u2580') << c.what;
    EXPECT_EQ(screen.At(0, 1).glyph, U' ');
    EXPECT_FALSE(screen.cursor.visible);
  }
}

TEST(TermScreen, HalfBlocksCoverTheRasterEdgeToEdge) {
  // Mode 13h's 640x400 raster in 106x40 cells: the corners land in the corner cells.
  frontend::Image raster;
  raster.width = 640;
  raster.height = 400;
  raster.pixels.assign(640 * 400, 0xFF000000);
  raster.pixels[0] = raster.pixels[1] = raster.pixels[640] = raster.pixels[641] = 0xFFFF5555;
  for (int y = 396; y < 400; ++y) {
    for (int x = 634; x < 640; ++x) raster.pixels[y * 640 + x] = 0xFF55FF55;
  }
  Screen screen;
  HalfBlockScreen(raster, CellArea{106, 40}, screen);
  ASSERT_EQ(screen.columns, 106);
  ASSERT_EQ(screen.rows, 40);
  EXPECT_EQ(screen.At(0, 0).fg, 0xFF5555u);  // 4 of 30 pixels, bright on black
  EXPECT_EQ(screen.At(39, 105).bg, 0x55FF55u);
  EXPECT_EQ(screen.At(39, 105).fg, 0u);
  EXPECT_EQ(screen.At(20, 50).glyph, U' ');
}

}  // namespace
