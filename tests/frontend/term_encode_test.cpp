// The terminal's changed-cell encoding, checked by a real terminal emulator reading it.
#include "frontend/terminal/term_encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/monitor.h"
#include "harness/session.h"
#include "harness/vterm_peer.h"
#include "textscreen/screens.h"

namespace {

using namespace frontend::terminal;

// The cursor keeps the default of a fresh Screen, so tests about the cursor set it themselves
// afterwards.
Screen Filled(char32_t glyph, uint32_t fg, uint32_t bg) {
  Screen s;
  s.columns = Columns;
  s.rows = Rows;
  s.cells.assign(Columns * Rows, Cell{glyph, fg, bg});
  return s;
}

// Every cell of the peer shows the screen, placed at the origin.
void ExpectShows(const harness::VtermPeer& peer, const Screen& screen, int originRow = 0,
                 int originColumn = 0) {
  // Each mismatch is counted but only the first three are reported, so a frame that is wrong
  // everywhere gives three messages and a total, not thousands of lines.
  int wrong = 0;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      const Cell& want = screen.At(row, column);
      const harness::PeerCell got = peer.Cell(originRow + row, originColumn + column);
      // A space shows nothing of its foreground, so the encoder may leave that colour out; glyph
      // and background must match in every cell.
      const bool fgMatters = want.glyph != U' ';
      if (got.glyph != want.glyph || got.bg != want.bg || (fgMatters && got.fg != want.fg)) {
        if (++wrong <= 3)
          ADD_FAILURE() << "cell " << row << "," << column << ": glyph U+" << std::hex
                        << static_cast<uint32_t>(got.glyph) << " fg " << got.fg << " bg " << got.bg
                        << ", want U+" << static_cast<uint32_t>(want.glyph) << " fg " << want.fg
                        << " bg " << want.bg;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// One peer is fed both frames. The second check therefore covers the changed cells and also the
// cells that were not sent again, which must still hold what the first frame drew. The peer is
// larger than the screen, and the origin of row 2, column 5 leaves a margin around it.
TEST(TermEncode, AFirstFrameDrawsEveryCellAndLaterFramesOnlyTheChanges) {
  harness::VtermPeer peer(30, 90);
  Screen first = Filled(U'\u2592', 0xAAAAAA, 0x0000AA);
  first.At(0, 0) = Cell{U'\u263A', 0xFFFF55, 0xAA0000};
  first.At(24, 79) = Cell{U'\u2564', 0x55FF55, 0x000000};
  std::string bytes;
  // An empty Screen as the previous frame stands for a terminal whose contents are unknown, so
  // everything has to be drawn, the margin included.
  EncodeChanges(Screen{}, first, ColourDepth::TrueColour, 2, 5, bytes);
  peer.Feed(bytes);
  ExpectShows(peer, first, 2, 5);
  EXPECT_EQ(peer.Cell(0, 0).glyph, U' ');  // outside the screen: cleared to black
  // Black has to be set explicitly: a cell left on the terminal's default background could show
  // any colour the user has configured.
  EXPECT_FALSE(peer.Cell(0, 0).defaultBg);
  EXPECT_EQ(peer.Cell(0, 0).bg, 0u);

  Screen second = first;
  second.At(10, 40) = Cell{U'A', 0xFFFFFF, 0x0000AA};
  second.At(10, 43) = Cell{U'B', 0xFFFFFF, 0x0000AA};  // close: the cells between are rewritten
  // Only the background of this cell can be seen. The odd foreground checks that a colour on a
  // space does no harm, whether or not it is sent.
  second.At(20, 3) = Cell{U' ', 0x123456, 0x00AA00};
  second.cursor = Cursor{true, 12, 7, CursorShape::Block};
  bytes.clear();
  EncodeChanges(first, second, ColourDepth::TrueColour, 2, 5, bytes);
  // A full redraw needs at least one byte for each cell, far more than 200, so this bound fails if
  // the encoder falls back to sending the whole screen.
  EXPECT_LT(bytes.size(), 200u) << bytes;
  peer.Feed(bytes);
  ExpectShows(peer, second, 2, 5);
  EXPECT_TRUE(peer.cursorVisible);
  EXPECT_EQ(peer.cursorShape, VTERM_PROP_CURSORSHAPE_BLOCK);
  // The cursor is given in screen cells and moves with the origin: row 12 + 2 = 14, column 7 + 5 =
  // 12.
  EXPECT_EQ(peer.CursorRow(), 14);
  EXPECT_EQ(peer.CursorColumn(), 12);
  // A frame must end with the pen reset, or whatever is written to the terminal next would take on
  // the last cell's colours.
  EXPECT_TRUE(peer.PenIsDefault());
}

// The visible cursor is part of the comparison: when neither it nor a cell has changed, not even a
// cursor move may be sent.
TEST(TermEncode, AnUnchangedScreenCostsNothing) {
  Screen screen = Filled(U'x', 0xAAAAAA, 0);
  screen.cursor = Cursor{true, 3, 3, CursorShape::Underline};
  std::string bytes;
  EncodeChanges(screen, screen, ColourDepth::TrueColour, 0, 0, bytes);
  EXPECT_EQ(bytes, "");
}

TEST(TermEncode, TheCursorFollowsTheMachine) {
  harness::VtermPeer peer(25, 80);
  Screen a = Filled(U' ', 0, 0);
  a.cursor = Cursor{true, 5, 10, CursorShape::Underline};
  std::string bytes;
  EncodeChanges(Screen{}, a, ColourDepth::TrueColour, 0, 0, bytes);
  peer.Feed(bytes);
  EXPECT_TRUE(peer.cursorVisible);
  EXPECT_EQ(peer.cursorShape, VTERM_PROP_CURSORSHAPE_UNDERLINE);
  EXPECT_EQ(peer.CursorRow(), 5);
  EXPECT_EQ(peer.CursorColumn(), 10);
  // The cells stay the same, so the second encoding has to notice a change in the cursor alone.
  Screen b = a;
  b.cursor.visible = false;
  bytes.clear();
  EncodeChanges(a, b, ColourDepth::TrueColour, 0, 0, bytes);
  peer.Feed(bytes);
  EXPECT_FALSE(peer.cursorVisible);
}

TEST(TermEncode, TwoHundredFiftySixColoursUseThePaletteNearest) {
  harness::VtermPeer peer(25, 80);
  Screen screen = Filled(U'#', 0xFF5555, 0x0000AA);
  std::string bytes;
  EncodeChanges(Screen{}, screen, ColourDepth::Palette256, 0, 0, bytes);
  // 38;5;n selects a foreground by palette index and 38;2;r;g;b gives it directly; a palette
  // terminal must get only the first form.
  EXPECT_NE(bytes.find("38;5;"), std::string::npos);
  EXPECT_EQ(bytes.find("38;2;"), std::string::npos);
  peer.Feed(bytes);
  const harness::PeerCell cell = peer.Cell(0, 0);
  EXPECT_EQ(cell.glyph, U'#');
  // The colour cube starts at entry 16 and has the levels 00, 5F, 87, AF, D7 and FF, with red
  // counting 36, green 6 and blue 1. FF5F5F is 16 + 5*36 + 1*6 + 1 = 203, and 0000AF is 16 + 3 =
  // 19.
  EXPECT_EQ(cell.fgIndex, 203);  // the cube's nearest: FF5F5F
  EXPECT_EQ(cell.bgIndex, 19);   // 0000AF
}

// The EGA colours, a few of the VGA's default 256 and the colours of a fade, each with the
// entry an eye would pick; the ones marked went grey by an RGB distance.
TEST(TermColour, NearestPaletteEntriesByEye) {
  struct Case {
    uint32_t rgb;
    int entry;
  } const cases[] = {
      // The sixteen EGA colours.
      {0x000000, 16},
      {0x0000AA, 19},
      {0x00AA00, 34},
      {0x00AAAA, 37},
      {0xAA0000, 124},
      {0xAA00AA, 127},
      {0xAA5500, 130},
      {0xAAAAAA, 248},
      {0x555555, 240},
      {0x5555FF, 63},
      {0x55FF55, 83},
      {0x55FFFF, 87},
      {0xFF5555, 203},
      {0xFF55FF, 207},
      {0xFFFF55, 227},
      {0xFFFFFF, 231},
      // The opening scene's purple sky, and muted purples of its fade.
      {0x5500AA, 55},
      {0x380071, 54},
      {0x60306F, 53},  // 53 went grey (240)
  };
  // Each colour is asked for twice in a row, so the second answer can come from the cache and must
  // agree with the first.
  for (const Case& c : cases) {
    EXPECT_EQ(Nearest256(c.rgb), c.entry) << std::hex << c.rgb;
    // The cached answer for a DAC colour is the one searched.
    EXPECT_EQ(Nearest256(c.rgb), c.entry) << std::hex << c.rgb;
  }
  // The VGA's default 256: greys of its ramp, a pale, a dark and a darkest colour of its
  // hue circles.
  machine::video::State vga;
  vga.dac = machine::video::DefaultDac(machine::video::ModeVga256);
  const struct {
    uint8_t dacEntry;
    int entry;
  } defaults[] = {{18, 234}, {25, 244}, {80, 147}, {108, 53}, {182, 52}};
  for (const auto& d : defaults) {
    EXPECT_EQ(Nearest256(frontend::DacColour(vga, d.dacEntry)), d.entry) << int{d.dacEntry};
  }
  // Entry 55 is 16 + 1*36 + 0*6 + 3, the levels 5F, 00 and AF. From 232 on come 24 greys in steps
  // of 10, starting at 8: entry 255 is 8 + 23*10 = 238, or EE.
  EXPECT_EQ(Palette256Colour(55), 0x5F00AFu);
  EXPECT_EQ(Palette256Colour(232), 0x080808u);
  EXPECT_EQ(Palette256Colour(255), 0xEEEEEEu);
}

// The first argument has the form of COLORTERM, the second that of TERM. Either can announce
// direct colour, either may be null, and an empty first one announces nothing. A name that says
// nothing about colours, such as "screen", gets the palette.
TEST(TermColour, DepthAsTheEnvironmentAnnouncesIt) {
  EXPECT_EQ(DetectColourDepth("truecolor", "xterm"), ColourDepth::TrueColour);
  EXPECT_EQ(DetectColourDepth("24bit", nullptr), ColourDepth::TrueColour);
  EXPECT_EQ(DetectColourDepth(nullptr, "xterm-direct"), ColourDepth::TrueColour);
  EXPECT_EQ(DetectColourDepth(nullptr, "xterm-256color"), ColourDepth::Palette256);
  EXPECT_EQ(DetectColourDepth("", "screen"), ColourDepth::Palette256);
}

}  // namespace

namespace {

// Any run of frames through the chooser's stretch leaves the terminal showing the last one.
TEST(TermEncode, EveryPathThroughTheStretchEndsOnItsLastFrame) {
  machine::video::State state;
  state.attributePalette = machine::video::DefaultEgaPalette;
  state.dac = machine::video::DefaultDac(machine::video::ModeText);
  std::copy_n(textscreen::ChooserScreen, 4000, state.text.begin());
  // The blink bit, 0x08, is clear, so attribute bit 7 means a bright background and no character
  // disappears with the blink phase.
  state.modeControl = 0x04;
  std::vector<Screen> steps;
  // The maximum scan line runs from 1 to 15, text rows of 2 to 16 lines, so steps[14] is the
  // finished picture with rows at full height.
  for (int v = 1; v <= 15; ++v) {
    state.crtc[9] = static_cast<uint8_t>(v);
    steps.emplace_back();
    TextScreen(state, 0, steps.back());
  }
  // Bit v of path says whether step v is shown, for the first 14 steps. Path 7 shows steps 0, 1
  // and 2 and then the last; path 0 goes straight to the last. Taking every seventh value keeps
  // the run short and still varies all the bits.
  for (uint32_t path = 0; path < (1u << 14); path += 7) {  // which steps a slow display skips
    harness::VtermPeer peer(30, 100);
    // Each path starts with a new peer and an empty previous screen, so its first frame is a full
    // drawing.
    Screen shown;
    for (int v = 0; v < 15; ++v) {
      // The last step is never skipped, because the comparison below is made against it.
      if (v < 14 && !(path & (1u << v))) continue;
      std::string bytes;
      EncodeChanges(shown, steps[v], ColourDepth::TrueColour, 2, 10, bytes);
      peer.Feed(bytes);
      // The previous screen must be the one last sent, not the step before this one: after skipped
      // steps the two differ, and changes worked out from the wrong one would leave old cells
      // standing.
      shown = steps[v];
    }
    bool same = true;
    for (int row = 0; row < Rows && same; ++row) {
      for (int column = 0; column < Columns && same; ++column) {
        const Cell& want = steps[14].At(row, column);
        const auto got = peer.Cell(2 + row, 10 + column);
        same = got.glyph == want.glyph && got.bg == want.bg;
        if (!same) ADD_FAILURE() << "path " << path << " cell " << row << "," << column;
      }
    }
    // The first wrong cell ends the whole test, since further paths would mostly repeat the same
    // failure.
    if (!same) break;
  }
}

}  // namespace

namespace {

// U+2590 is the three bytes E2 96 90, cut here after the second. The escape sequence counts rows
// from 1 and Row() from 0, so row 2 is Row(1); its first five bytes are x, the character and y.
TEST(VtermPeer, ACharacterCutBetweenReadsIsWhole) {
  harness::VtermPeer peer(5, 20);
  peer.Feed("\x1b[2;1Hx\xE2\x96");
  peer.Feed("\x90y");
  EXPECT_EQ(peer.Row(1).substr(0, 5), "x\xE2\x96\x90y");
}

}  // namespace

namespace {

// Terminfo entries compiled for the test: one with 24-bit colour, one with 256.
TEST(TermColour, TerminfoSaysWhetherATerminalHasDirectColour) {
  harness::TempDir dir;
  dir.Write("test.ti",
            "qdrtest-direct|a terminal with direct colour,\n\tcolors#0x1000000, RGB,\n"
            "qdrtest-256|a terminal with a palette,\n\tcolors#256,\n");
  // Without -x, tic would not store RGB, which is not one of its predefined capabilities. The
  // entries go into the temporary directory, so nothing is installed for the user.
  const std::string tic = "tic -x -o '" + dir.path().string() + "' '" +
                          (dir.path() / "test.ti").string() + "' 2>/dev/null";
  if (std::system(tic.c_str()) != 0) GTEST_SKIP() << "tic is not installed";
  const char* old = std::getenv("TERMINFO");
  // The value is copied because the setenv below may invalidate the pointer from getenv;
  // afterwards old only tells whether the variable was set at all.
  const std::string saved = old ? old : "";
  setenv("TERMINFO", dir.path().c_str(), 1);
  // These are EXPECTs because a failing ASSERT would leave the test before TERMINFO is restored,
  // and later tests in the process would see the temporary directory.
  EXPECT_TRUE(TerminfoDirectColour("qdrtest-direct"));
  EXPECT_FALSE(TerminfoDirectColour("qdrtest-256"));
  EXPECT_FALSE(TerminfoDirectColour("qdrtest-none"));
  EXPECT_FALSE(TerminfoDirectColour(nullptr));
  if (old) {
    setenv("TERMINFO", saved.c_str(), 1);
  } else {
    unsetenv("TERMINFO");
  }
  EXPECT_EQ(DetectColourDepth(nullptr, "qdrtest-direct", true), ColourDepth::TrueColour);
}

}  // namespace
