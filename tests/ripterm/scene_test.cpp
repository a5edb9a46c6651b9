// The real-world interpreter (qdr-rip --full): its parsing and the period terminal's rules
// it draws by.
#include "ripterm/scene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/host/run.h"
#include "rip/scene_run.h"

namespace {

using riptest::Screen;

// The scene drawn from its file through DOS, or (fromMemory) from its bytes.
Screen RunFull(const std::string& scene, bool fromMemory = false) {
  riptest::SceneDirectory directory;
  directory.Write("scene.rip", scene);
  machine::Config config;
  config.directory = directory.path;
  Screen screen;
  const int exitCode = machine::Run(config, {}, [&] {
    rip::StartSceneServices();
    ripterm::RegisterAllFonts();
    if (fromMemory)
      ripterm::ShowFullSceneText(scene);
    else
      ripterm::ShowFullScene("scene.rip");
    screen = riptest::TakeScreen();
  });
  EXPECT_EQ(exitCode, 0);
  return screen;
}

int At(const Screen& screen, int x, int y) {
  return screen[y * 640 + x];
}

std::string Row(const Screen& screen, int x0, int x1, int y) {
  std::string row;
  for (int x = x0; x <= x1; ++x) row += "0123456789ABCDEF"[At(screen, x, y)];
  return row;
}

TEST(FullScene, BytesInMemoryDrawAsTheFileDoes) {
  std::vector<std::string> scenes;
  for (const char* name : {"qdr4.rip", "qdr5.rip", "qdr6.rip"}) {
    std::ifstream in(std::string(QDR_SOURCE_DIR) + "/issue/scenes/" + name, std::ios::binary);
    scenes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  scenes.push_back("!|S010E|B00001010\r\n\x1A!|B20203030\r\n");  // nothing after the Ctrl-Z
  for (const std::string& scene : scenes)
    EXPECT_TRUE(RunFull(scene, true) == RunFull(scene)) << scene.size();
  EXPECT_EQ(riptest::CountColour(RunFull(scenes.back(), true), 14), 37 * 37);
}

TEST(FullScene, ParsesCommandsAcrossContinuedLinesAndEscapes) {
  const std::vector<ripterm::FullCommand> commands = ripterm::ParseFullScene(
      "plain text, no commands | here\r\n"
      "!|c0F|L0000\\\r\n0A0A||1U0000000000000<>a\\|b<>|@0000x\\\\y\n"
      "!|#");
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[0].letter, 'c');
  EXPECT_EQ(commands[0].arguments, "0F");
  EXPECT_EQ(commands[1].letter, 'L');
  EXPECT_EQ(commands[1].arguments, "00000A0A");  // joined at the trailing backslash
  EXPECT_EQ(commands[2].level, 1);
  EXPECT_EQ(commands[2].letter, 'U');
  EXPECT_EQ(commands[2].arguments, "0000000000000<>a\\|b<>");  // an escaped | stays in
  EXPECT_EQ(commands[3].arguments, "0000x\\\\y");
  EXPECT_EQ(commands[4].letter, '#');
}

TEST(FullScene, BezierPointsAreTruncatedAndTheCurveEndsAtItsEndPoint) {
  // (10,10) (10,20) (20,20) (20,10) in 2 steps: the middle point (15, 17.5) is truncated
  // to (15, 17); each segment runs from the new point back to the one before.
  const Screen full = RunFull("!|Z0A0A0A0K0K0K0K0A02\r\n");
  const Screen expected = riptest::DrawReference([] {
    graphics::Line(15, 17, 10, 10);
    graphics::Line(20, 10, 15, 17);
  });
  EXPECT_EQ(full, expected);
  // Ten steps of 0.1 add up to just under 1: the last point falls short and a segment
  // of its own reaches the end.
  const Screen line = RunFull("!|Z000000000K000K000A\r\n");
  EXPECT_EQ(Row(line, 0, 21, 0), "FFFFFFFFFFFFFFFFFFFFF0");
}

TEST(FullScene, UserLinePatternIsOneFourDigitNumber) {
  // 1BLC is 47 * 1296 + 768 = 0xF0F0, drawn from bit 0 at the line's first point.
  const Screen screen = RunFull("!|=041BLC01|L00000F00\r\n");
  EXPECT_EQ(Row(screen, 0, 15, 0), "0000FFFF0000FFFF");
}

TEST(FullScene, FilledPolygonIsOutlinedOnlyInColoursOtherThan0) {
  // A white screen, then the same triangle filled in colour 2 with drawing colour 0 and
  // 14: the bottom row, which the interior leaves to the outline, shows the difference.
  const std::string screen = "!|S010F|B0000HZ9Q|S0102";
  const std::string triangle = "|p03000A0K0A0A0K";
  const Screen black = RunFull(screen + "|c00" + triangle + "\r\n");
  const Screen yellow = RunFull(screen + "|c0E" + triangle + "\r\n");
  EXPECT_EQ(At(black, 10, 15), 2);
  EXPECT_EQ(At(yellow, 10, 15), 2);
  EXPECT_EQ(At(black, 10, 20), 15);  // the bottom vertex: no outline
  EXPECT_EQ(At(yellow, 10, 20), 14);
  EXPECT_EQ(At(black, 0, 10), 2);
  EXPECT_EQ(At(yellow, 0, 10), 14);
}

TEST(FullScene, ViewportClipsAndEraseClearsOnlyIt) {
  // A bar over rows 280..300 with the viewport ending at row 287.
  const Screen clipped = RunFull("!|v0000HR7Z|B007S0A8C\r\n");
  EXPECT_EQ(At(clipped, 5, 287), 15);
  EXPECT_EQ(At(clipped, 5, 288), 0);
  // E clears the viewport, not the rest of the screen.
  const Screen erased = RunFull("!|B0000HR9Q|v00000A0A|E\r\n");
  EXPECT_EQ(At(erased, 5, 5), 0);
  EXPECT_EQ(At(erased, 11, 5), 15);
  // * clears the whole screen and the viewport goes back to all of it.
  const Screen reset = RunFull("!|v00000A0A|B0000HR9Q|*|B0K0K0Z0Z\r\n");
  EXPECT_EQ(At(reset, 5, 5), 0);
  EXPECT_EQ(At(reset, 25, 25), 15);
}

// A number as MegaNum digits.
std::string Mega(int value, int digits = 2) {
  std::string text(digits, '0');
  for (int k = digits - 1; k >= 0; --k, value /= 36)
    text[k] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36];
  return text;
}

// A plain button with a two-pixel bevel (corner colour 9, label colour 14) at (20,20) to
// (x1,y1) in the given style flags, labelled `label`, in font `font` at `size`.
Screen Button(int flags, int x1, int y1, const std::string& label, int font = 0, int size = 1) {
  return RunFull("!|Y" + Mega(font) + "00" + Mega(size) + "00|1B000002" + Mega(flags, 4) +
                 "020E000F080700000F09000000|1U0K0K" + Mega(x1) + Mega(y1) + "0000<>" + label +
                 "<>\r\n");
}

// The first and last rows holding colour `c` in the box, or {-1, -1}.
std::pair<int, int> RowsOf(const Screen& screen, int c, int x0, int y0, int x1, int y1) {
  std::pair<int, int> rows{-1, -1};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (At(screen, x, y) != c) continue;
      if (rows.first < 0) rows.first = y;
      rows.second = y;
    }
  }
  return rows;
}

TEST(FullScene, PlainButtonWithBevelAndLabel) {
  // Style: plain + bevel (768 = "LC"), bevel 2, label centred in colour 14, bright 15,
  // dark 8, surface 7, corner 9. Button (20,20)-(60,40) labelled "X": like the period
  // terminal's, it ends a pixel short of its second corner, at (59,39).
  const Screen screen = Button(768, 60, 40, "X");
  EXPECT_EQ(At(screen, 25, 25), 7);   // the surface
  EXPECT_EQ(At(screen, 40, 19), 15);  // the bevel, two pixels wide, light above
  EXPECT_EQ(At(screen, 40, 18), 15);
  EXPECT_EQ(At(screen, 40, 17), 0);
  EXPECT_EQ(At(screen, 18, 30), 15);  // and to the left
  EXPECT_EQ(At(screen, 40, 39), 7);
  EXPECT_EQ(At(screen, 40, 40), 8);  // dark below and to the right
  EXPECT_EQ(At(screen, 40, 41), 8);
  EXPECT_EQ(At(screen, 61, 30), 8);
  EXPECT_EQ(At(screen, 62, 30), 0);
  for (const int i : {1, 2}) {  // all four corners of each ring in the corner colour
    EXPECT_EQ(At(screen, 19 - i + 1, 19 - i + 1), 9) << i;
    EXPECT_EQ(At(screen, 59 + i, 19 - i + 1), 9) << i;
    EXPECT_EQ(At(screen, 19 - i + 1, 39 + i), 9) << i;
    EXPECT_EQ(At(screen, 59 + i, 39 + i), 9) << i;
  }
  // The X of the bitmap font, centred: 8 columns in the 40 from 20, its 6-row height from
  // the metric table in the 19 rows from 20 to the last, 39.
  EXPECT_EQ(RowsOf(screen, 14, 20, 20, 59, 39), std::make_pair(26, 32));
  EXPECT_EQ(At(screen, 36, 26), 14);
  EXPECT_EQ(At(screen, 35, 26), 7);
}

TEST(FullScene, ButtonLabelsCentreByTheFontMetrics) {
  // The label's top row: the height from the top of the capitals to the baseline (6 rows
  // for the 8x8 font at size 1, 13 at size 2, 12 for Triplex at size 1, whose capitals
  // start 6 rows into the cell) centred in the rows from the first to the last.
  struct Case {
    int font, size, y1, top;
  };
  const Case cases[] = {
      {0, 1, 45, 20 + (44 - 20 - 6) / 2},   // 25 rows: the odd one goes above
      {0, 1, 44, 20 + (43 - 20 - 6) / 2},   // 24
      {0, 2, 36, 20 + (35 - 20 - 13) / 2},  // 16 rows at size 2
      {1, 1, 60, 20 + (59 - 20 - 12) / 2},  // Triplex: its capitals' top
  };
  for (const Case& c : cases) {
    const Screen screen = Button(768, 120, c.y1, "H", c.font, c.size);
    EXPECT_EQ(RowsOf(screen, 14, 20, 20, 119, c.y1).first, c.top) << c.font << " " << c.y1;
  }
}

TEST(FullScene, SunkenAndRecessedButtonsFrameTheirCornersToo) {
  // Sunken (32768) + plain (256): a one-pixel inverted bevel on the button's outermost
  // pixels, (20,20) to (59,39), dark above and left, bright below and right.
  const Screen sunken = Button(32768 + 256, 60, 40, "");
  EXPECT_EQ(Row(sunken, 20, 24, 20), "98888");
  EXPECT_EQ(Row(sunken, 20, 24, 21), "87777");
  EXPECT_EQ(Row(sunken, 55, 59, 39), "FFFF9");
  EXPECT_EQ(Row(sunken, 55, 59, 38), "7777F");
  // Recessed (16) + plain: a black ring around it, then dark above and bright below.
  const Screen recessed = Button(16 + 256, 60, 40, "");
  EXPECT_EQ(Row(recessed, 18, 22, 18), "98888");
  EXPECT_EQ(Row(recessed, 18, 22, 19), "80000");
  EXPECT_EQ(Row(recessed, 18, 22, 20), "80777");
  EXPECT_EQ(Row(recessed, 57, 61, 41), "FFFF9");
}

TEST(FullScene, IconButtonWithoutItsIconDrawsNothing) {
  // Style: an icon button (128 = "3K"), label centred in colour 14. The icon file is never
  // read: a button naming one draws nothing, label included; one naming none, its label.
  const std::string style = "!|1B000002003K020E000F080700000F09000000";
  EXPECT_EQ(riptest::CountColour(RunFull(style + "|1U0K0K0000000000ICON.ICN<>X<>\r\n"), 0),
            640 * 350);
  EXPECT_GT(riptest::CountColour(RunFull(style + "|1U0K0K1O140000<>X<>\r\n"), 14), 10);
}

}  // namespace
