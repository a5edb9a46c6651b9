#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace graphics;
using Rows = std::vector<std::string>;

TEST_F(GraphicsTest, StraightAndDiagonalLines) {
  struct Case {
    int x1, y1, x2, y2;
    Rows expected;  // the area 0,0 .. 5,4
  };
  const Case cases[] = {
      {1, 2, 4, 2, {"000000", "000000", "0FFFF0", "000000", "000000"}},
      {4, 2, 1, 2, {"000000", "000000", "0FFFF0", "000000", "000000"}},
      {3, 0, 3, 3, {"000F00", "000F00", "000F00", "000F00", "000000"}},
      {0, 0, 4, 4, {"F00000", "0F0000", "00F000", "000F00", "0000F0"}},
      {4, 0, 0, 4, {"0000F0", "000F00", "00F000", "0F0000", "F00000"}},
      {2, 1, 2, 1, {"000000", "00F000", "000000", "000000", "000000"}},
  };
  for (const Case& c : cases) {
    ClearDevice();
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Area(0, 0, 5, 4), c.expected) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
  // A shallow line: one pixel per column, stepping one row half way.
  ClearDevice();
  SetColor(2);
  Line(0, 0, 9, 1);
  const Rows shallow = Area(0, 0, 9, 1);
  for (int x = 0; x < 10; ++x) EXPECT_EQ((shallow[0][x] == '2') + (shallow[1][x] == '2'), 1) << x;
  EXPECT_EQ(shallow[0].substr(0, 3), "222");
  EXPECT_EQ(shallow[1].substr(7), "222");
}

TEST_F(GraphicsTest, LineStylesRunFromBit0AtTheUpperEnd) {
  struct Case {
    uint16_t style, pattern;
    std::string expected;  // x 0..19 of a line drawn from x 0 to x 19
  };
  const Case cases[] = {
      {SolidLn, 0, "FFFFFFFFFFFFFFFFFFFF"},        {DottedLn, 0, "00FF00FF00FF00FF00FF"},
      {CenterLn, 0, "000FFFF000FFFFFF000F"},       {DashedLn, 0, "000FFFFF000FFFFF000F"},
      {UserBitLn, 0x8001, "F00000000000000FF000"}, {UserBitLn, 0x0000, "00000000000000000000"},
  };
  for (const Case& c : cases) {
    ClearDevice();
    SetLineStyle(c.style, c.pattern, NormWidth);
    Line(0, 0, 19, 0);
    EXPECT_EQ(Area(0, 0, 19, 0)[0], c.expected) << c.style;
    // A flat line drawn the other way starts the pattern at its first point.
    ClearDevice();
    Line(19, 1, 0, 1);
    EXPECT_EQ(Area(0, 1, 19, 1)[0], std::string(c.expected.rbegin(), c.expected.rend())) << c.style;
    // Any other line starts it at its upper end, whichever way it is drawn.
    ClearDevice();
    Line(0, 19, 0, 0);
    std::string column;
    for (const std::string& row : Area(0, 0, 0, 19)) column += row;
    EXPECT_EQ(column, c.expected) << c.style;
  }
  // Every side of a rectangle starts the pattern anew: the top from its left end, the
  // bottom from its right end (its first point), the sides from the top.
  ClearDevice();
  SetLineStyle(UserBitLn, 0x0003, NormWidth);
  Rectangle(0, 0, 5, 5);
  EXPECT_EQ(Area(0, 0, 5, 5), (Rows{"FF000F", "F0000F", "000000", "000000", "000000", "0000FF"}));
}

TEST_F(GraphicsTest, ThickLinesStandAcrossTheLine) {
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(2, 2, 6, 2);
  Line(10, 1, 10, 3);
  EXPECT_EQ(Area(0, 0, 12, 4), (Rows{"0000000000000", "00FFFFF00FFF0", "00FFFFF00FFF0",
                                     "00FFFFF00FFF0", "0000000000000"}));
  // A pattern switches the whole brush on and off.
  ClearDevice();
  SetLineStyle(DottedLn, 0, ThickWidth);
  Line(0, 1, 7, 1);
  EXPECT_EQ(Area(0, 0, 7, 2), (Rows{"00FF00FF", "00FF00FF", "00FF00FF"}));
}

TEST_F(GraphicsTest, RectangleOutlineAndCorners) {
  SetColor(9);
  Rectangle(6, 4, 1, 1);  // any two opposite corners
  EXPECT_EQ(Area(0, 0, 7, 5),
            (Rows{"00000000", "09999990", "09000090", "09000090", "09999990", "00000000"}));
  ClearDevice();
  Rectangle(1, 1, 4, 1);  // no height: one line
  EXPECT_EQ(Area(0, 0, 5, 2), (Rows{"000000", "099990", "000000"}));
}

TEST_F(GraphicsTest, LineToAndMoveToTrackTheCurrentPosition) {
  MoveTo(1, 1);
  LineTo(4, 1);
  LineTo(4, 3);
  EXPECT_EQ(GetX(), 4);
  EXPECT_EQ(GetY(), 3);
  Line(0, 0, 0, 3);  // Line leaves it alone
  EXPECT_EQ(GetX(), 4);
  EXPECT_EQ(Area(0, 0, 5, 3), (Rows{"F00000", "FFFFF0", "F000F0", "F000F0"}));
}

TEST_F(GraphicsTest, XorDrawingTwiceRestoresTheScreen) {
  SetFillStyle(XHatchFill, 6);
  Bar(0, 0, 120, 60);
  const std::vector<uint8_t> before = PlaneCopy();
  SetWriteMode(XORPut);
  SetColor(11);
  const PointType star[] = {{10, 50}, {60, 5}, {110, 50}, {5, 20}, {115, 20}, {10, 50}};
  for (uint16_t thickness : {NormWidth, ThickWidth}) {
    SetLineStyle(SolidLn, 0, thickness);
    Line(3, 3, 100, 40);
    Line(3, 3, 100, 40);
    Rectangle(5, 5, 50, 30);
    Rectangle(5, 5, 50, 30);
    DrawPoly(6, star);
    DrawPoly(6, star);
    EXPECT_EQ(PlaneCopy(), before) << thickness;
  }
  // Drawn once, shared corners and crossings are flipped once, not twice.
  SetLineStyle(SolidLn, 0, ThickWidth);
  ClearDevice();
  Rectangle(10, 10, 20, 20);
  for (int x : {9, 10, 11}) EXPECT_EQ(Px(x, 10), 11) << x;
  EXPECT_EQ(Px(10, 9), 11);
  EXPECT_EQ(Px(15, 15), 0);
  // Bars and PutPixel ignore the write mode.
  SetFillStyle(SolidFill, 5);
  Bar(30, 30, 31, 30);
  Bar(30, 30, 31, 30);
  PutPixel(32, 30, 5);
  PutPixel(32, 30, 5);
  EXPECT_EQ(Area(30, 30, 32, 30)[0], "555");
}

TEST_F(GraphicsTest, ClippingToTheViewport) {
  SetViewPort(100, 50, 199, 99, true);
  Line(-50, 10, 300, 10);  // viewport coordinates
  EXPECT_EQ(Px(99, 60), 0);
  EXPECT_EQ(Px(100, 60), 15);
  EXPECT_EQ(Px(199, 60), 15);
  EXPECT_EQ(Px(200, 60), 0);
  EXPECT_EQ(CountPixels(15), 100);
  ClearDevice();
  Bar(-10, -10, 500, 500);
  EXPECT_EQ(CountPixels(15), 100 * 50);
  EXPECT_EQ(Bounds().left, 100);
  EXPECT_EQ(Bounds().bottom, 99);
  PutPixel(-1, 0, 15);
  PutPixel(100, 0, 15);
  EXPECT_EQ(CountPixels(15), 100 * 50);
  EXPECT_EQ(GetPixel(0, 0), 15);
  // Without clipping the screen is the limit; coordinates stay relative to the viewport.
  ClearDevice();
  SetViewPort(100, 50, 199, 99, false);
  Line(-200, 0, 1000, 0);
  EXPECT_EQ(CountPixels(15), 640);
  EXPECT_EQ(Px(0, 50), 15);
  // Far-off coordinates are drawn (clipped), not wrapped round.
  ClearDevice();
  SetViewPort(0, 0, 639, 349, true);
  Line(-30000, 10, 30000, 10);
  Line(1000000, 20, 1000000, 30);
  EXPECT_EQ(CountPixels(15), 640);
}

// A line as its rule steps it, pixel by pixel: from its upper end (a flat one from its
// first point), one pixel a step along the longer axis, the other axis stepping when the
// error, which starts at steps - steps / 2 - 1, runs below zero; bit (step & 15) of the
// pattern decides each pixel, and the clip leaves only what lies in it.
void StepLine(int x1, int y1, int x2, int y2, uint16_t pattern, int color, Box clip) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = std::abs(x2 - x1), dy = y2 - y1, sx = x1 < x2 ? 1 : -1;
  const bool flat = dx >= dy;
  const int steps = flat ? dx : dy;
  int error = steps - steps / 2 - 1, x = x1, y = y1;
  for (int step = 0; step <= steps; ++step) {
    const bool inside = x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom;
    if ((pattern >> (step & 15) & 1) && inside) SetPx(x, y, color);
    (flat ? x : y) += flat ? sx : 1;
    error -= flat ? dy : dx;
    if (error < 0) {
      (flat ? y : x) += flat ? 1 : sx;
      error += flat ? dx : dy;
    }
  }
}

TEST_F(GraphicsTest, ThinLinesAreStepsOfTheirRuleAtEverySlope) {
  uint32_t seed = 7;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % range);
  };
  const uint16_t patterns[] = {0xFFFF, 0xFFFF, 0x3333, 0xF0F0, 0x8001};
  for (int c = 0; c < 600; ++c) {
    // Mostly on the screen; some clipped by a viewport, some flat and long (runs of more
    // than a word), some steep, some single points.
    const bool clipped = c % 5 == 4;
    const Box clip =
        clipped ? Box{next(200), next(100), 300 + next(340), 200 + next(150)} : Box{0, 0, 639, 349};
    SetViewPort(clip.left, clip.top, clip.right, clip.bottom, true);
    const int x1 = next(640), y1 = next(350);
    int x2 = next(640), y2 = next(350);
    if (c % 4 == 1) y2 = std::clamp(y1 + next(7) - 3, 0, 349);
    if (c % 4 == 2) x2 = std::clamp(x1 + next(7) - 3, 0, 639);
    if (c % 50 == 3) x2 = x1, y2 = y1;
    const uint16_t pattern = patterns[c % 5];
    const int color = 1 + next(15);
    SetColor(color);
    SetLineStyle(pattern == 0xFFFF ? SolidLn : UserBitLn, pattern, NormWidth);
    const std::vector<uint8_t> before = PlaneCopy();
    Line(x1 - clip.left, y1 - clip.top, x2 - clip.left, y2 - clip.top);
    const std::vector<uint8_t> drawn = PlaneCopy();
    RestorePlanes(before);
    StepLine(x1, y1, x2, y2, pattern, color, clip);
    ASSERT_TRUE(PlaneCopy() == drawn) << c << ": " << x1 << "," << y1 << " - " << x2 << "," << y2;
  }
}

TEST_F(GraphicsTest, FlatLinesWhoseRunsJustFitAWordOrNot) {
  // A run of up to 57 pixels fits one word from any pixel of its first byte: rows of
  // dx / dy pixels or one more around that length, from every pixel of a byte, both ways.
  for (const int dy : {1, 2, 3, 5}) {
    for (const int dx : {56 * dy, 57 * dy - 1, 57 * dy, 57 * dy + 1, 58 * dy}) {
      for (int start = 0; start < 8; ++start) {
        for (const int sx : {1, -1}) {
          const int x1 = sx > 0 ? 8 + start : 8 + start + dx, y1 = 10 + 4 * start;
          const std::vector<uint8_t> before = PlaneCopy();
          Line(x1, y1, x1 + sx * dx, y1 + dy);
          const std::vector<uint8_t> drawn = PlaneCopy();
          RestorePlanes(before);
          StepLine(x1, y1, x1 + sx * dx, y1 + dy, 0xFFFF, 15, Box{0, 0, 639, 349});
          ASSERT_TRUE(PlaneCopy() == drawn) << dx << " by " << dy << " from " << x1 << " " << sx;
        }
      }
    }
  }
}

}  // namespace
}  // namespace graphics_test
