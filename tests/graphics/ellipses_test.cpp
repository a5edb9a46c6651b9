#include <cmath>

#include "graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace graphics;

TEST_F(GraphicsTest, CirclesAreCorrectedForTheAspectEllipsesAreNot) {
  Circle(320, 175, 100);
  Box box = Bounds();
  EXPECT_EQ(box.left, 220);
  EXPECT_EQ(box.right, 420);
  EXPECT_EQ(box.top, 175 - 78);  // 100 * 7750 / 10000, rounded
  EXPECT_EQ(box.bottom, 175 + 78);
  // Every pixel lies close to the corrected ellipse, and it is closed (8-connected).
  int onCurve = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (Px(x, y) != 15) continue;
      const double u = (x - 320) / 100.0, v = (y - 175) / 77.5;
      ASSERT_NEAR(std::sqrt(u * u + v * v), 1.0, 0.02) << x << "," << y;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && Px(x + dx, y + dy) == 15;
      }
      ASSERT_GE(neighbours, 2) << x << "," << y;
      ++onCurve;
    }
  }
  EXPECT_GT(onCurve, 500);

  ClearDevice();
  Ellipse(100, 100, 0, 360, 50, 30);
  box = Bounds();
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.right, 150);
  EXPECT_EQ(box.top, 70);
  EXPECT_EQ(box.bottom, 130);

  ClearDevice();
  SetLineStyle(DashedLn, 0, ThickWidth);  // the pattern does not apply to curves
  Circle(100, 100, 20);
  box = Bounds();
  EXPECT_EQ(box.left, 79);
  EXPECT_EQ(box.right, 121);
  EXPECT_EQ(Px(100, 100 - 16), 15);
  EXPECT_EQ(Px(100, 100 - 17), 15);
  EXPECT_EQ(Px(100, 100 - 15), 15);
  EXPECT_EQ(Px(100, 100 - 14), 0);
}

TEST_F(GraphicsTest, ArcsRunCounterClockwiseFromThreeOClock) {
  Arc(200, 100, 0, 90, 40);  // the upper right quarter
  Box box = Bounds();
  EXPECT_EQ(box.left, 200);
  EXPECT_EQ(box.right, 240);
  EXPECT_EQ(box.top, 100 - 31);
  EXPECT_EQ(box.bottom, 100);
  ClearDevice();
  Arc(200, 100, 270, 90, 40);  // through 0: the right half
  box = Bounds();
  EXPECT_EQ(box.left, 200);
  EXPECT_EQ(box.top, 69);
  EXPECT_EQ(box.bottom, 131);
  ClearDevice();
  Arc(200, 100, 45, 45, 40);  // equal angles draw nothing
  Ellipse(200, 100, 30, 30, 40, 40);
  EXPECT_EQ(CountPixels(15), 0);
  Arc(200, 100, 90, 450, 40);  // a full turn from anywhere
  const int full = CountPixels(15);
  ClearDevice();
  Circle(200, 100, 40);
  EXPECT_EQ(CountPixels(15), full);
  // Arcs and circles ignore XOR.
  SetWriteMode(XORPut);
  Circle(200, 100, 40);
  EXPECT_EQ(CountPixels(15), full);
}

TEST_F(GraphicsTest, PieSlicesSectorsAndFilledEllipses) {
  SetColor(14);
  SetFillStyle(SolidFill, 4);
  PieSlice(300, 150, 0, 90, 60);
  EXPECT_EQ(Px(320, 135), 4);   // inside the quarter
  EXPECT_EQ(Px(280, 135), 0);   // the quarter to the left
  EXPECT_EQ(Px(320, 165), 0);   // below
  EXPECT_EQ(Px(330, 150), 14);  // the radius along 0 degrees
  EXPECT_EQ(Px(300, 120), 14);  // the radius along 90 degrees
  EXPECT_EQ(Px(360, 150), 14);  // the arc
  EXPECT_EQ(Px(300, 150 - 47), 14);
  EXPECT_EQ(Px(300, 150 - 48), 0);

  ClearDevice();
  Sector(300, 150, 180, 360, 60, 20);  // the lower half of a flat ellipse, 270 included
  EXPECT_EQ(Px(300, 160), 4);
  EXPECT_EQ(Px(340, 155), 4);
  EXPECT_EQ(Px(300, 140), 0);
  EXPECT_EQ(Px(300, 170), 14);
  EXPECT_EQ(Px(250, 150), 14);  // the radius along 180 lies on the middle row

  ClearDevice();
  SetFillStyle(HatchFill, 2);
  FillEllipse(100, 100, 30, 20);
  EXPECT_EQ(Px(100, 80), 14);
  EXPECT_EQ(Px(130, 100), 14);
  EXPECT_EQ(Px(70, 100), 14);
  EXPECT_EQ(Px(100, 120), 14);
  EXPECT_EQ(Bounds().top, 80);
  // The interior carries the hatch anchored at the screen origin.
  for (int y = 90; y <= 110; ++y) {
    for (int x = 90; x <= 110; ++x) {
      const bool bit = (std::array<int, 8>{0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88}[y % 8] >>
                        (7 - x % 8)) &
                       1;
      ASSERT_EQ(Px(x, y), bit ? 2 : 0) << x << "," << y;
    }
  }
}

TEST_F(GraphicsTest, FloodFillInsideACircle) {
  SetColor(12);
  Circle(320, 175, 50);
  SetFillStyle(SolidFill, 1);
  FloodFill(320, 175, 12);
  EXPECT_EQ(Px(320, 175), 1);
  EXPECT_EQ(Px(320 + 48, 175), 1);
  EXPECT_EQ(Px(320 + 52, 175), 0);
  EXPECT_EQ(Px(0, 0), 0);
  const int inside = CountPixels(1);
  EXPECT_NEAR(inside, 3.14159 * 50 * 38.75, 400);
}

}  // namespace
}  // namespace graphics_test
