// What the interpreter draws for its commands, checked against the same drawing made
// straight with the graphics library.
#include <gtest/gtest.h>

#include <cmath>

#include "scene_run.h"

namespace {

using namespace graphics;
using riptest::DrawReference;
using riptest::RunScene;
using riptest::Screen;

uint8_t PixelAt(const Screen& screen, int x, int y) {
  return screen[y * 640 + x];
}

TEST(Interpreter, PixelTakesTheColourLastSetInTheScene) {
  riptest::SceneRun run = RunScene("!|X0A0A|c0C|X1414");
  EXPECT_EQ(PixelAt(run.screen, 10, 10), 15);
  EXPECT_EQ(PixelAt(run.screen, 40, 40), 12);
  EXPECT_EQ(riptest::CountColour(run.screen, 0), 640 * 350 - 2);
}

TEST(Interpreter, PolygonClosesTheShapeAndPolylineLeavesItOpen) {
  // Triangle (10,10) (100,10) (10,100); its closing side runs from (10,100) to (10,10).
  riptest::SceneRun closed = RunScene("!|P030A0A2S0A0A2S");
  riptest::SceneRun open = RunScene("!|l030A0A2S0A0A2S");
  Screen expectClosed = DrawReference([] {
    PointType points[] = {{10, 10}, {100, 10}, {10, 100}, {10, 10}};
    DrawPoly(4, points);
  });
  Screen expectOpen = DrawReference([] {
    Line(10, 10, 100, 10);
    Line(100, 10, 10, 100);
  });
  EXPECT_EQ(closed.screen, expectClosed);
  EXPECT_EQ(open.screen, expectOpen);
  EXPECT_EQ(PixelAt(closed.screen, 10, 55), 15);
  EXPECT_EQ(PixelAt(open.screen, 10, 55), 0);
}

TEST(Interpreter, PolygonWithoutPointsUsesTheTablesLeftOverFirstPoint) {
  riptest::SceneRun run = RunScene("!|l0214141E1E|P00");
  Screen expected = DrawReference([] {
    Line(40, 40, 50, 50);
    PointType point[] = {{40, 40}, {40, 40}};
    DrawPoly(1, point);
  });
  EXPECT_EQ(run.screen, expected);
}

TEST(Interpreter, LineStylePatternIsHighTimes255PlusLow) {
  riptest::SceneRun run = RunScene("!|=04010101|L0A0AHR0A");
  auto styled = [](uint16_t pattern) {
    return DrawReference([pattern] {
      SetLineStyle(UserBitLn, pattern, NormWidth);
      Line(10, 10, 639, 10);
    });
  };
  Screen with256 = styled(256), with257 = styled(257);
  ASSERT_NE(with256, with257) << "the library must draw user line patterns for this test";
  EXPECT_EQ(run.screen, with256);
}

// The end points of a curve the way the reader computes them: accumulated t, rounded halves
// away from zero.
Screen ReferenceBezier(const int (&p)[8], int segments) {
  return DrawReference([&p, segments] {
    double step = 1.0 / segments, t = 0;
    int px = p[0], py = p[1];
    for (int k = 0; k < segments; k++) {
      t += step;
      double w1 = 1 - 3 * t + 3 * t * t - t * t * t, w2 = 3 * t - 6 * t * t + 3 * t * t * t;
      double w3 = 3 * t * t - 3 * t * t * t, w4 = t * t * t;
      double x = p[0] * w1 + p[2] * w2 + p[4] * w3 + p[6] * w4;
      double y = p[1] * w1 + p[3] * w2 + p[5] * w3 + p[7] * w4;
      int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
      Line(ix, iy, px, py);
      px = ix;
      py = iy;
    }
  });
}

TEST(Interpreter, BezierSegmentsFollowCountAndDetail) {
  // (10,300) to (600,300) with control points (100,20) and (500,20).
  const int p[8] = {10, 300, 100, 20, 500, 20, 600, 300};
  const std::string curve = "!|Z0A8C2S0KDW0KGO8C";
  struct Case {
    const char* count;
    uint16_t detail;
    int segments;  // 0: nothing drawn
  } cases[] = {
      {"00", 100, 1},  {"09", 33, 3}, {"09", 100, 9}, {"09", 0, 9},     {"09", 250, 9},
      {"09", 200, 18}, {"01", 33, 0}, {"74", 100, 0}, {"2S", 150, 150}, {"01", 50, 1},
  };
  for (const Case& c : cases) {
    riptest::SceneOptions options;
    options.bezierDetail = c.detail;
    riptest::SceneRun run = RunScene(curve + c.count, options);
    if (c.segments == 0) {
      EXPECT_EQ(riptest::CountColour(run.screen, 0), 640 * 350)
          << "count " << c.count << " detail " << c.detail;
    } else {
      EXPECT_EQ(run.screen, ReferenceBezier(p, c.segments))
          << "count " << c.count << " detail " << c.detail;
    }
  }
  EXPECT_NE(ReferenceBezier(p, 3), ReferenceBezier(p, 9));
}

TEST(Interpreter, ClipboardPastesTheLatestCopyAndGivesItsMemoryBack) {
  // A white 8x8 square is copied, then a 4x4 corner of it replaces the copy; the paste at
  // (100,100) must show only the 4x4 one.
  riptest::SceneRun run = RunScene("!|B00000707|1C000007070|1C000003030|1P2S2S000");
  Screen expected = DrawReference([] {
    Bar(0, 0, 7, 7);
    Bar(100, 100, 103, 103);
  });
  EXPECT_EQ(run.screen, expected);
  EXPECT_EQ(run.heapAfter, run.heapBefore);
}

TEST(Interpreter, PasteBeforeAnyCopyReadsAndDrawsNothing) {
  // Had the paste read its parameters, "|c0C" would have been swallowed with them.
  riptest::SceneRun run = RunScene("!|1P|c0C|X0101");
  EXPECT_EQ(PixelAt(run.screen, 1, 1), 12);
  EXPECT_EQ(riptest::CountColour(run.screen, 0), 640 * 350 - 1);
}

TEST(Interpreter, ReversedCopyHoldsAnImageOfNoSize) {
  // The paste after it reads its parameters (so "|c0C" stays a command of its own) and
  // draws nothing: the white bar under it is left as it was.
  for (const std::string rect : {"0A0A0505", "0A05050A", "050A0A05"}) {
    riptest::SceneRun run = RunScene("!|B00001010|1C" + rect + "0|1P0000000|c0C|X5K5K");
    ASSERT_EQ(run.commands.size(), 5u) << rect;
    EXPECT_EQ(run.commands[2].numberCount, 3) << rect;
    Screen expected = DrawReference([] {
      Bar(0, 0, 36, 36);
      PutPixel(200, 200, 12);
    });
    EXPECT_EQ(run.screen, expected) << rect;
    EXPECT_EQ(run.heapAfter, run.heapBefore) << rect;
  }
}

TEST(Interpreter, NoMoreEndsTheScene) {
  riptest::SceneRun run = RunScene("!|#|X0101");
  EXPECT_EQ(run.commands.size(), 1u);
  EXPECT_EQ(riptest::CountColour(run.screen, 0), 640 * 350);
  EXPECT_EQ(run.videoMode, machine::video::ModeEga);  // a background stays on the screen
}

TEST(Interpreter, InteractiveSceneWaitsForAKeyAndStretchesBackToText) {
  riptest::SceneOptions options;
  options.interactive = true;
  riptest::SceneRun run = RunScene("!|#|X0101", options);
  EXPECT_EQ(run.keyWaits, 1);
  EXPECT_EQ(run.videoMode, machine::video::ModeText);
  EXPECT_EQ(run.maxScanLine, 15);
}

TEST(Interpreter, EscStopsAnInteractiveSceneAfterOneMoreCommand) {
  riptest::SceneOptions options;
  options.interactive = true;
  options.keysBefore = {textscreen::KeyEsc};
  riptest::SceneRun run = RunScene("!|c01|c02|c03|c04", options);
  ASSERT_EQ(run.commands.size(), 1u);
  EXPECT_EQ(run.keyWaits, 0);  // no closing key wait after Esc
  EXPECT_EQ(run.videoMode, machine::video::ModeText);
  EXPECT_EQ(run.keysLeft, 0);
}

TEST(Interpreter, EscIsReadAndLostWhileABackgroundIsDrawn) {
  riptest::SceneOptions options;
  options.keysBefore = {textscreen::KeyEsc, 0x1E61};
  riptest::SceneRun run = RunScene("!|c01|c02|c03|c04", options);
  EXPECT_EQ(run.commands.size(), 4u);
  EXPECT_EQ(run.keysLeft, 0);
  EXPECT_EQ(run.keyWaits, 0);
}

TEST(Interpreter, KeysOtherThanEscDoNotStopAnInteractiveScene) {
  riptest::SceneOptions options;
  options.interactive = true;
  options.keysBefore = {0x1E61, 0x3062};
  riptest::SceneRun run = RunScene("!|c01|c02|c03|c04", options);
  EXPECT_EQ(run.commands.size(), 4u);
  EXPECT_EQ(run.keyWaits, 1);
  EXPECT_EQ(run.keysLeft, 0);
}

}  // namespace

namespace {

// Real scenes close shapes by touching an oval's top or bottom row with a line; those rows
// must run flat like a drawn ellipse's, not end in a single pixel.
TEST(Interpreter, OvalTopAndBottomRowsAreRuns) {
  riptest::SceneRun run = RunScene("!|O2S2S00A00D07");  // centre (100,100), radii 13 and 7
  int top = 0, bottom = 0;
  for (int x = 80; x <= 120; x++) {
    top += PixelAt(run.screen, x, 93) != 0;
    bottom += PixelAt(run.screen, x, 107) != 0;
  }
  EXPECT_GE(top, 5);
  EXPECT_GE(bottom, 5);
  EXPECT_EQ(PixelAt(run.screen, 100, 92), 0);
  EXPECT_EQ(PixelAt(run.screen, 100, 108), 0);
}

}  // namespace

namespace {

// Real scenes close their shapes with the pixels of lines stepped from the upper end that
// step early at exact halves; either end may come first in the scene.
TEST(Interpreter, LinesGiveTheSamePixelsFromEitherEnd) {
  const char* lines[][2] = {
      {"L00000401", "L04010000"}, {"L0A0A1E0F", "L1E0F0A0A"}, {"L0A0A0F1E", "L0F1E0A0A"},
      {"L2S0A0A1E", "L0A1E2S0A"}, {"L0A0A0A1E", "L0A1E0A0A"},
  };
  for (const auto& pair : lines) {
    riptest::SceneRun forward = RunScene(std::string("!|") + pair[0]);
    riptest::SceneRun backward = RunScene(std::string("!|") + pair[1]);
    EXPECT_EQ(forward.screen, backward.screen) << pair[0];
  }
  riptest::SceneRun tie = RunScene("!|L00000401");  // (0,0) to (4,1): a tie at x = 2
  EXPECT_EQ(PixelAt(tie.screen, 1, 0), 15);
  EXPECT_EQ(PixelAt(tie.screen, 2, 1), 15);
  EXPECT_EQ(PixelAt(tie.screen, 2, 0), 0);
}

}  // namespace
