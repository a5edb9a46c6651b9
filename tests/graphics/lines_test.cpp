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

}  // namespace
}  // namespace graphics_test
