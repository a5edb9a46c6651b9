// The display state as terminal cells: colours from the live DAC, blinking, the stretch,
// the cursor, graphics as half blocks.
#include "frontend/terminal/term_screen.h"

#include <gtest/gtest.h>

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

TEST(TermScreen, GraphicsAsHalfBlocksOfTheMeanColour) {
  frontend::Image raster;
  raster.width = 640;
  raster.height = 350;
  raster.pixels.assign(640 * 350, 0xFF0000AA);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 8; ++x) raster.pixels[y * 640 + x] = 0xFFFF5555;  // the first pixel
  }
  for (int x = 0; x < 4; ++x) raster.pixels[7 * 640 + 8 + x] = 0xFFFFFFFF;  // half of one line
  Screen screen;
  HalfBlockScreen(raster, screen);
  ASSERT_EQ(screen.columns, 80);
  ASSERT_EQ(screen.rows, 25);
  EXPECT_EQ(screen.At(0, 0).glyph, U'\u2580');
  EXPECT_EQ(screen.At(0, 0).fg, 0xFF5555u);
  EXPECT_EQ(screen.At(0, 0).bg, 0x0000AAu);
  EXPECT_EQ(screen.At(0, 1).bg, 0x1212B0u);  // 4 of 56 pixels white
  EXPECT_EQ(screen.At(24, 79).glyph, U' ');
  EXPECT_EQ(screen.At(24, 79).bg, 0x0000AAu);
  EXPECT_FALSE(screen.cursor.visible);
}

}  // namespace
