/*
 * Builds display states by hand and draws them to RGBA, where colours and positions follow from
 * the register values, and to palette indices, which must show the same colours. The index raster
 * is then the yardstick for change detection: a line left unflagged between two states has to draw
 * the same indices in both, and the flagged lines must be exactly those a case lists. A range of
 * lines drawn alone is held against the same lines of the whole raster.
 */
#include "frontend/monitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "machine/font/vga_fonts.h"
#include "machine/video.h"

namespace {

using machine::video::State;

// The plain starting point: 25 rows of 16 lines, grey on black blanks, and attribute bit 7 meaning
// blink because bit 3 of modeControl is set. The fill runs to the end of the text memory, past the
// 4000 bytes shown.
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

// Two bytes a cell, character first: row 2, column 3 lies at (2 * 80 + 3) * 2 = 326. Nothing
// checks the range, so the cell must lie within the text memory.
void Put(State& s, int row, int column, uint8_t ch, uint8_t attr) {
  s.text[(row * 80 + column) * 2] = ch;
  s.text[(row * 80 + column) * 2 + 1] = attr;
}

// Alpha, red, green and blue from the top byte down: brown is red AAh, green 55h, blue 0.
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
  // The bar has to reach the eighth dot, or a repeated ninth column would look the same as
  // background. The shade character below needs the same check for the opposite result.
  ASSERT_TRUE(machine::font::Vga8x16[0xC4 * 16 + barLine] & 1);
  EXPECT_EQ(image.At(7, barLine), Brown);
  EXPECT_EQ(image.At(8, barLine), Brown);  // C0h..DFh repeat column 8
  Put(s, 0, 2, 0xB2, 0x06);                // dark shade: outside C0h..DFh
  frontend::RenderDisplay(s, 0, image);
  ASSERT_TRUE(machine::font::Vga8x16[0xB2 * 16 + 7] & 1);
  EXPECT_EQ(image.At(2 * 9 + 8, 7), Black);  // so their ninth column stays background
}

// The same attribute bit 7 means blink or a bright background, depending on bit 3 of modeControl.
// Frames 0 and 16 fall in opposite blink phases, so frame 16 tells the two meanings apart.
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
  // Attribute 90h now reads as background 9. Pixel 12 lies in the second cell, which spans 9 to
  // 17.
  Put(s, 0, 1, ' ', 0x90);
  frontend::RenderDisplay(s, 16, image);
  EXPECT_EQ(image.At(12, 2), 0xFF5555FF);  // light blue background
}

// The low bits of crtc[9] hold the scan lines per row less one. Text rows are cut to that many
// lines, while graphics rows are repeated that many times.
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
  // A row is 80 bytes in each plane, so byte 80 starts row 1, and bit 80h is its leftmost pixel.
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
  // The cursor is dark by frame 8, sooner than blinking text, which goes dark at 16.
  frontend::RenderDisplay(s, 8, image);
  EXPECT_EQ(image.At(4, 13), Black);
}

// Some machine states of each mode, with what is hard to get right in them: blinking,
// bright backgrounds, the cursor, line-graphics characters, the scan-line stretch, colours
// shared by two indices.
std::vector<State> StatesOfEveryMode() {
  std::vector<State> states;
  // A fixed seed gives the same states on every run. The generator relies on unsigned wraparound,
  // and the shift drops its low bits, which repeat with short periods.
  uint32_t seed = 22;
  const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  State text = TextState();
  for (size_t i = 0; i < 4000; ++i) text.text[i] = static_cast<uint8_t>(next());
  text.crtc[0x0A] = 0x0D;
  text.crtc[0x0B] = 0x0E;
  text.cursorRow = 3;
  text.cursorColumn = 7;
  // The vector takes a copy, so the changes that follow don't reach the state already stored.
  states.push_back(text);
  text.modeControl &= ~0x08;  // bright backgrounds
  text.crtc[9] = 0x48;        // nine lines a row
  // Indices 1 and 9 now show one colour, so a colour no longer tells which index it came from.
  text.attributePalette[9] = text.attributePalette[1];
  states.push_back(text);

  State ega;
  ega.mode = machine::video::ModeEga;
  ega.attributePalette = machine::video::DefaultEgaPalette;
  ega.dac = machine::video::DefaultDac(0x10);
  // ANDing two values sets about a quarter of the bits, so colour 0 covers roughly a third of the
  // pixels (0.75 to the fourth power is 0.32).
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

// Looks each index up in the picture's own colour table and compares the result with the RGBA
// raster. Comparing colours rather than indices lets two indices share a colour.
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
        // The range test comes first, so an index past the colour count is counted as wrong
        // without being looked up.
        wrong += indexed.pixels[i] >= indexed.colourCount ||
                 indexed.colours[indexed.pixels[i]] != rgba.pixels[i];
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

// 400 rows of 320 would need 128000 bytes, and all 256 byte values already stand for colours. RGBA
// can show black past the memory, but no index is left over for it, so RenderIndexed returns
// false.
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

State GraphicsState(uint8_t mode) {
  State s;
  s.mode = mode;
  s.attributePalette = machine::video::DefaultEgaPalette;
  s.dac = machine::video::DefaultDac(mode);
  s.crtc[9] = mode == machine::video::ModeVga256 ? 0x41 : 0x40;
  return s;
}

// The lines ChangedLines flags between `a` at `frameA` and `b` at `frameB`; every other line
// must draw the same indices in both.
std::set<int> Flagged(const State& a, uint64_t frameA, const State& b, uint64_t frameB) {
  // Asks ChangedLines first, then draws both states to check its answer. A missed change fails
  // here; a line flagged without need shows up when the caller compares the returned set with the
  // one it expects.
  std::vector<bool> lines;
  frontend::ChangedLines(a, frameA, b, frameB, lines);
  frontend::Image before, after;
  frontend::RenderIndices(a, frameA, before);
  frontend::RenderIndices(b, frameB, after);
  EXPECT_EQ(lines.size(), static_cast<size_t>(after.height));
  std::set<int> flagged;
  for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
    if (lines[line]) {
      flagged.insert(line);
      continue;
    }
    // Across a change of size there are no matching lines to compare, so each line must be
    // flagged, and reading `before` at the new coordinates could run past its pixels.
    if (before.width != after.width || before.height != after.height) {
      ADD_FAILURE() << "line " << line << " unflagged across a change of raster";
      continue;
    }
    for (int x = 0; x < after.width; ++x) {
      if (before.At(x, line) == after.At(x, line)) continue;
      ADD_FAILURE() << "line " << line << " changed at " << x << " but is not flagged";
      break;
    }
  }
  return flagged;
}

// `end` is not included: Lines(48, 64) is text row 3 at 16 lines a row.
std::set<int> Lines(int first, int end) {
  std::set<int> lines;
  for (int line = first; line < end; ++line) lines.insert(line);
  return lines;
}

TEST(ChangedLines, FlagTheLinesThatCanChangeAndNoOthers) {
  struct Case {
    const char* what;
    std::function<State()> before;
    uint64_t frameBefore;
    std::function<void(State&)> change;
    uint64_t frameAfter;
    std::set<int> lines;
  };
  // Returns a function, since a case builds its state when it runs. The row and column are
  // captured by value because they are gone by then.
  const auto cursorAt = [](int row, int column) {
    return [=] {
      State s = TextState();
      s.crtc[0x0A] = 0x0D;
      s.crtc[0x0B] = 0x0E;
      s.cursorRow = static_cast<uint8_t>(row);
      s.cursorColumn = static_cast<uint8_t>(column);
      return s;
    };
  };
  const auto blinking = [] {
    State s = TextState();
    Put(s, 10, 4, 'B', 0x87);
    return s;
  };
  const auto ega = [] { return GraphicsState(machine::video::ModeEga); };
  const auto vga = [] { return GraphicsState(machine::video::ModeVga256); };
  const std::vector<Case> cases = {
      {"nothing", TextState, 0, [](State&) {}, 3, {}},
      {"colours only", TextState, 0, [](State& s) { s.dac[21] = 63; }, 0, {}},
      {"a cell", TextState, 0, [](State& s) { Put(s, 3, 40, 'x', 0x07); }, 0, Lines(48, 64)},
      {"an attribute", TextState, 0, [](State& s) { s.text[3 * 160 + 1] = 0x70; }, 0,
       Lines(48, 64)},
      {"the cursor moved", cursorAt(2, 5), 0,
       [](State& s) {
         s.cursorRow = 7;
         s.cursorColumn = 0;
       },
       0,
       [] {
         // Both rows change: the old one loses the cursor and the new one, 7 * 16 = 112, gains it.
         std::set<int> both = Lines(32, 48);
         for (int line = 112; line < 128; ++line) both.insert(line);
         return both;
       }()},
      {"the cursor blinked", cursorAt(2, 5), 0, [](State&) {}, 8, Lines(32, 48)},
      {"the cursor stayed lit", cursorAt(2, 5), 0, [](State&) {}, 4, {}},
      {"the cursor's shape", cursorAt(2, 5), 0, [](State& s) { s.crtc[0x0A] = 0x00; }, 0,
       Lines(32, 48)},
      {"text blinked", blinking, 0, [](State&) {}, 16, Lines(160, 176)},
      {"text blinking, bright backgrounds", blinking, 0, [](State& s) { s.modeControl = 0x04; }, 16,
       Lines(0, 400)},
      {"the line height", TextState, 0, [](State& s) { s.crtc[9] = 0x47; }, 0, Lines(0, 400)},
      {"a cell past the lines shown",
       TextState,
       0,
       [](State& s) { s.text[25 * 160] = 'x'; },
       0,
       {}},
      {"text to graphics", TextState, 0,
       [](State& s) { s = GraphicsState(machine::video::ModeEga); }, 0, Lines(0, 350)},
      {"a plane byte", ega, 0, [](State& s) { s.planes[2][80 * 100 + 5] = 0x10; }, 0,
       Lines(100, 101)},
      {"the graphics line height", ega, 0, [](State& s) { s.crtc[9] = 0x41; }, 0, Lines(0, 350)},
      {"a mode 13h pixel", vga, 0, [](State& s) { s.linear[320 * 50 + 7] = 9; }, 0,
       Lines(100, 102)},
      {"past mode 13h's picture", vga, 0, [](State& s) { s.linear[64100] = 9; }, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const State a = c.before();
    State b = a;
    c.change(b);
    EXPECT_EQ(Flagged(a, c.frameBefore, b, c.frameAfter), c.lines);
  }
  // With the line height already doubled, a plane byte changes its two lines.
  State a = GraphicsState(machine::video::ModeEga);
  a.crtc[9] = 0x41;
  State b = a;
  b.planes[0][80 * 100] = 0x01;
  EXPECT_EQ(Flagged(a, 0, b, 0), Lines(200, 202));
}

// Drawing part of the raster must not depend on having drawn the lines above it.
TEST(ChangedLines, LinesDrawnAloneAreTheLinesOfTheWholeRaster) {
  State text = TextState();
  Put(text, 5, 7, 'Q', 0x1E);
  text.crtc[0x0A] = 0x0D;
  text.cursorRow = 5;
  State ega = GraphicsState(machine::video::ModeEga);
  for (size_t i = 0; i < 80 * 350; ++i) ega.planes[i % 4][i] = static_cast<uint8_t>(i * 7);
  State vga = GraphicsState(machine::video::ModeVga256);
  // The range below crosses row 200, so it takes in rows from memory and rows past it.
  vga.crtc[9] = 0x40;  // 400 rows of 320: past the 64000 bytes from row 200
  for (size_t i = 0; i < 64000; ++i) vga.linear[i] = static_cast<uint8_t>(i * 13);
  for (const State* s : {&text, &ega, &vga}) {
    frontend::Image whole;
    frontend::RenderIndices(*s, 3, whole);
    ASSERT_EQ(whole.width, frontend::RasterWidth(*s));
    ASSERT_EQ(whole.height, frontend::RasterHeight(*s));
    const int first = 77, end = whole.height - 3;
    std::vector<uint32_t> lines(static_cast<size_t>(end - first) * whole.width);
    frontend::RenderIndexLines(*s, 3, first, end, lines.data());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(),
                           whole.pixels.begin() + static_cast<ptrdiff_t>(first) * whole.width))
        << "mode " << int{s->mode};
  }
}

}  // namespace
