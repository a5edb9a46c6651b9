// The shared drawing operations in both display modes: text at a position, the bevelled
// box, help, leaving graphics and drawing an interface's scene.
#include "ui/drawing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "harness/on_machine.h"
#include "harness/session.h"
#include "machine/graphics/bitmap_font.h"
#include "machine/graphics/graph.h"
#include "machine/video.h"
#include "rip/scene_graphics.h"
#include "shell/startup.h"
#include "textscreen/screens.h"
#include "textscreen/textscreen.h"

namespace {

namespace video = machine::video;

// Puts a pixel's colour together from four planes of one bit per pixel, with plane p giving bit p.
// A row is 80 bytes and the leftmost pixel is the highest bit, so (10, 20) is bit 5 of byte 1601.
int Px(int x, int y) {
  const int offset = y * 80 + x / 8, shift = 7 - x % 8;
  int colour = 0;
  for (int p = 0; p < 4; ++p) colour |= ((video::Plane(p)[offset] >> shift) & 1) << p;
  return colour;
}

uint8_t Char(int row, int column) {
  return video::TextMemory()[((row - 1) * 80 + column - 1) * 2];
}
uint8_t Attr(int row, int column) {
  return video::TextMemory()[((row - 1) * 80 + column - 1) * 2 + 1];
}

// The pixels of text in the 8x8 font at size 2 with its top left corner at (x, y).
std::set<std::pair<int, int>> Glyphs(std::string_view text, int x, int y) {
  std::set<std::pair<int, int>> pixels;
  for (size_t k = 0; k < text.size(); ++k) {
    for (int gy = 0; gy < 16; ++gy) {
      // A character has 8 bytes, one for each row. Halving gy and gx doubles every font pixel both
      // ways, so a character covers 16 by 16 pixels.
      const uint8_t bits = graphics::BitmapFont[static_cast<uint8_t>(text[k]) * 8 + gy / 2];
      for (int gx = 0; gx < 16; ++gx) {
        if (bits & (0x80 >> (gx / 2))) pixels.insert({x + static_cast<int>(k) * 16 + gx, y + gy});
      }
    }
  }
  return pixels;
}

// Brings up the services, then the graphics screen, and clears TextModeActive to match, so that
// the ui calls that follow draw pixels instead of text cells.
void OnGraphicsScreen() {
  shell::StartServices();
  rip::EnterSceneGraphics();
  ui::TextModeActive = false;
}

TEST(PutText, TextModeWritesTheCellsWithTheAttribute) {
  harness::OnMachine([] {
    shell::StartServices();
    ui::PutText("Greets", 7, 29, 0x7F);
    // Row 7, column 29 is byte 1016. The literal is split before each "e" because a hex escape
    // takes in every hex digit after it, and "\x7Fe" would be read as one oversized character.
    EXPECT_EQ(std::memcmp(video::TextMemory() + (6 * 80 + 28) * 2,
                          "G\x7Fr\x7F"
                          "e\x7F"
                          "e\x7Ft\x7Fs\x7F",
                          12),
              0);
    EXPECT_EQ(Char(7, 35), ' ');
    const std::vector<uint8_t> before(video::TextMemory(), video::TextMemory() + 4000);
    ui::PutText("", 7, 29, 0x4F);
    EXPECT_EQ(std::memcmp(video::TextMemory(), before.data(), 4000), 0);
  });
}

TEST(PutText, GraphicsDrawsA16PixelTextWithAShadow3PixelsRightAndDown) {
  for (uint8_t colour : {15, 8, 0}) {
    harness::OnMachine([colour] {
      OnGraphicsScreen();
      ui::PutText("Kiln", 119, 302, colour);
      // PutText takes the vertical position first, as it does the row in text mode, while Glyphs
      // takes x first.
      const auto text = Glyphs("Kiln", 302, 119), shadow = Glyphs("Kiln", 305, 122);
      int wrong = 0;
      for (int y = 110; y < 145; ++y) {
        for (int x = 295; x < 375; ++x) {
          // The text lies over its shadow: where they overlap the text colour wins, even when it
          // is 0.
          const int expected = text.count({x, y}) ? colour : shadow.count({x, y}) ? 8 : 0;
          wrong += Px(x, y) != expected;
        }
      }
      EXPECT_EQ(wrong, 0) << "colour " << int(colour);
      // The style and colour stay as set.
      EXPECT_EQ(graphics::GetColor(), colour);
      EXPECT_EQ(graphics::TextWidth("Kiln"), 64);
      EXPECT_EQ(graphics::TextHeight("Kiln"), 16);
    });
  }
}

TEST(PutText, GraphicsEmptyTextDrawsNothing) {
  harness::OnMachine([] {
    OnGraphicsScreen();
    graphics::SetColor(3);
    ui::PutText("", 100, 100, 15);
    for (int y = 95; y < 125; ++y) {
      for (int x = 95; x < 125; ++x) ASSERT_EQ(Px(x, y), 0);
    }
  });
}

// The box as its table gives it, cell by cell.
void ExpectBox(int x1, int y1, int x2, int y2) {
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column) {
      uint8_t ch, attr;
      // 219 is a full block, 223 an upper half and 220 a lower half. A half block shows foreground
      // and background in one cell, which gives the panel edges half a row thick.
      if (row == y1) {
        ch = column == x1 ? 219 : 223;
        // 87h and F7h have bit 7 set and need it to mean a bright background. With blinking on,
        // these corners would flash instead.
        attr = column == x1 ? 0x7F : column == x2 ? 0x87 : 0x7F;
      } else if (row == y2) {
        ch = column == x2 ? 219 : 220;
        attr = column == x1 ? 0xF7 : column == x2 ? 0x08 : 0x78;
      } else {
        ch = column == x1 || column == x2 ? 219 : ' ';
        attr = column == x2 ? 0x08 : 0x7F;
      }
      EXPECT_EQ(Char(row, column), ch) << row << "," << column;
      EXPECT_EQ(Attr(row, column), attr) << row << "," << column;
    }
  }
}

TEST(DrawBox, TextModeDrawsTheRaisedPanelCellForCell) {
  struct Box {
    uint8_t x1, y1, x2, y2;
  };
  // The last two boxes are two columns wide and two rows high, so they are all border with no
  // interior.
  for (Box b : {Box{25, 5, 55, 7}, Box{25, 5, 55, 19}, Box{26, 12, 43, 14}, Box{10, 3, 11, 6},
                Box{40, 20, 60, 21}}) {
    harness::OnMachine([b] {
      shell::StartServices();
      // Blinking is switched on first so that the check below proves DrawBox turns it off.
      textscreen::SetBlinking(true);
      // Fills characters and attributes alike with 2Ah, so that a write outside the box shows up
      // in either.
      std::memset(video::TextMemory(), 0x2A, 4000);
      ui::DrawBox(b.x1, b.y1, b.x2, b.y2);
      EXPECT_FALSE(video::BlinkEnabled());
      ExpectBox(b.x1, b.y1, b.x2, b.y2);
      // Nothing around it changes.
      for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
          if (row >= b.y1 && row <= b.y2 && column >= b.x1 && column <= b.x2) continue;
          ASSERT_EQ(Char(row, column), 0x2A) << row << "," << column;
          ASSERT_EQ(Attr(row, column), 0x2A) << row << "," << column;
        }
      }
    });
  }
}

TEST(DrawBox, GraphicsDrawsTheOutlineInTheDrawingColour) {
  harness::OnMachine([] {
    OnGraphicsScreen();
    graphics::SetColor(14);
    ui::DrawBox(10, 20, 30, 40);
    EXPECT_EQ(Px(10, 20), 14);
    EXPECT_EQ(Px(30, 40), 14);
    EXPECT_EQ(Px(20, 20), 14);
    EXPECT_EQ(Px(10, 30), 14);
    EXPECT_EQ(Px(20, 30), 0);
  });
}

// Shared between the program inside the session and the test, which reads it while the program
// waits for a key. keyLeft starts as true, so a false must have come from the program.
struct HelpRuns {
  int returns = 0;
  bool keyLeft = true;
};
HelpRuns Help;

TEST(ShowHelp, AnyKeyPutsTheScreenBackAndIsSwallowed) {
  harness::SessionOptions options;
  options.program = [] {
    shell::StartServices();
    textscreen::NormalCursor();
    textscreen::ScreenWrite("under the help", 12, 30, 0x1E);
    Help = {};
    // Each turn waits twice, in ShowHelp and then in ReadKeyCode. The second wait holds the
    // restored screen still for the test, so the test presses two keys per turn.
    for (;;) {
      ui::ShowHelp();
      Help.keyLeft = textscreen::KeyWaiting();
      ++Help.returns;
      textscreen::ReadKeyCode();
    }
  };
  harness::Session session(options);
  ASSERT_TRUE(session.RunUntilKeyWait());
  int returns = 0;
  for (uint16_t key : {textscreen::KeyEsc, textscreen::KeyF1, textscreen::KeyUp,
                       textscreen::KeyEnter, uint16_t{0x3920}}) {
    EXPECT_EQ(std::memcmp(video::TextMemory(), textscreen::HelpScreen, 4000), 0);
    ASSERT_TRUE(session.Press(key));
    EXPECT_EQ(Help.returns, ++returns);
    EXPECT_FALSE(Help.keyLeft);
    // Index 29 is column 30, where the 14 characters were written before the help came up.
    EXPECT_EQ(session.Row(12).substr(29, 14), "under the help");
    EXPECT_EQ(session.Attr(12, 30), 0x1E);
    EXPECT_EQ(video::Current().cursorShape, 0x0607);
    EXPECT_EQ(video::Current().dac, video::DefaultDac(video::ModeText));
    ASSERT_TRUE(session.Press(0x3920));  // help again
  }
}

TEST(ShowHelp, WithoutHeapForTheScreenTheProgramStops) {
  machine::Config config;
  // One byte less than the 4000 needed to save the screen. The program must stop before it waits
  // for the Esc on offer.
  config.heapBytes = 3999;
  const auto run = harness::OnMachine(
      [] {
        shell::StartServices();
        ui::ShowHelp();
      },
      config, {textscreen::KeyEsc});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.keyWaits, 0);
  EXPECT_EQ(run.stdoutText, "Fatal error: Cannot allocate enough memory\r\n\r\n");
}

TEST(LeaveGraphics, ClosesTheGraphicsScreenOnlyWhenItIsUp) {
  harness::OnMachine([] {
    shell::StartServices();
    // This text would be lost if LeaveGraphics set the mode again while already in text mode.
    textscreen::ScreenWrite("stays", 1, 1, 0x07);
    ui::LeaveGraphics();
    EXPECT_TRUE(ui::TextModeActive);
    EXPECT_EQ(video::Mode(), video::ModeText);
    EXPECT_EQ(Char(1, 1), 's');
    rip::EnterSceneGraphics();
    ui::TextModeActive = false;
    ui::LeaveGraphics();
    EXPECT_TRUE(ui::TextModeActive);
    EXPECT_EQ(video::Mode(), video::ModeText);
  });
}

TEST(ShowInterfaceScene, DrawsTheScenesOfTheRipInterfacesOnly) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  machine::Config config;
  config.directory = issue;
  for (int interface = 1; interface <= 5; ++interface) {
    const auto run = harness::OnMachine(
        [interface] {
          shell::StartServices();
          textscreen::ScreenWrite("menu", 1, 1, 0x07);
          // Interfaces 4 and 5 are drawn with the text flag off, and 1 to 3 must leave the text
          // screen as it was.
          if (interface >= 4) ui::TextModeActive = false;
          ui::ShowInterfaceScene(interface, false);
          if (interface <= 3) {
            EXPECT_EQ(video::Mode(), video::ModeText);
            EXPECT_EQ(Char(1, 1), 'm');
            return;
          }
          EXPECT_EQ(video::Mode(), video::ModeEga);  // the scene stays
          int lit = 0;
          for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) lit += Px(x, y) != 0;
          }
          // More than an eighth of the screen, 28000 pixels, must differ from colour 0, so a blank
          // or nearly blank scene fails.
          EXPECT_GT(lit, 640 * 350 / 8) << interface;
        },
        config);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.stdoutText, "");
  }
}

}  // namespace
