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
  EXPECT_EQ(box.top, 175 - 77);  // 100 * 7750 / 10000, rounded down
  EXPECT_EQ(box.bottom, 175 + 77);
  // Every pixel lies close to the corrected ellipse, and it is closed (8-connected).
  int onCurve = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (Px(x, y) != 15) continue;
      const double u = (x - 320) / 100.0, v = (y - 175) / 77.0;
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
  // Thick lines through the table's points: the y radius 15 with one pixel either side,
  // and the cap of the first repeated point on top.
  EXPECT_EQ(box.left, 79);
  EXPECT_EQ(box.right, 120);
  EXPECT_EQ(box.top, 84);
  EXPECT_EQ(box.bottom, 116);
  EXPECT_EQ(Area(98, 84, 102, 88),
            (std::vector<std::string>{"00F00", "FFFFF", "FFFFF", "FFFFF", "00000"}));
}

// The period library's stepping, pixel for pixel: it starts at the top, (0, b), and
// steps x while the curve is flat, y once it is steep.
TEST_F(GraphicsTest, EllipsesAndCirclesStepAsThePeriodLibrary) {
  Ellipse(10, 6, 0, 360, 6, 3);
  EXPECT_EQ(Area(3, 2, 17, 10), (std::vector<std::string>{
                                    "000000000000000",
                                    "0000FFFFFFF0000",
                                    "00FF0000000FF00",
                                    "0F00000000000F0",
                                    "0F00000000000F0",
                                    "0F00000000000F0",
                                    "00FF0000000FF00",
                                    "0000FFFFFFF0000",
                                    "000000000000000",
                                }));
  ClearDevice();
  Circle(10, 6, 5);  // the y radius is floor(5 * 0.775) = 3
  EXPECT_EQ(Area(4, 2, 16, 10), (std::vector<std::string>{
                                    "0000000000000",
                                    "0000FFFFF0000",
                                    "00FF00000FF00",
                                    "0F000000000F0",
                                    "0F000000000F0",
                                    "0F000000000F0",
                                    "00FF00000FF00",
                                    "0000FFFFF0000",
                                    "0000000000000",
                                }));
  ClearDevice();
  SetColor(14);
  SetFillStyle(SolidFill, 2);
  FillEllipse(10, 6, 6, 3);  // each stepping point fills its rows, the outline goes over
  EXPECT_EQ(Area(3, 2, 17, 10), (std::vector<std::string>{
                                    "000000000000000",
                                    "0000EEEEEEE0000",
                                    "00EE2222222EE00",
                                    "0E22222222222E0",
                                    "0E22222222222E0",
                                    "0E22222222222E0",
                                    "00EE2222222EE00",
                                    "0000EEEEEEE0000",
                                    "000000000000000",
                                }));
  ClearDevice();
  Ellipse(10, 6, 0, 360, 0, 0);  // radii of 0 are taken as 1
  EXPECT_EQ(Area(8, 4, 12, 8), (std::vector<std::string>{
                                   "00000",
                                   "00E00",
                                   "0E0E0",
                                   "00E00",
                                   "00000",
                               }));
}

TEST_F(GraphicsTest, ArcLimitsComeFromTheWholeDegreeTable) {
  // 45 degrees is (floor(8 sin 45), floor(6 sin 45)) = (5, 4): from there on; 200 degrees
  // is (-8, -3) rounded down, (8, 3) from the centre: the lower left up to it.
  Arc(10, 6, 45, 200, 8);
  EXPECT_EQ(Area(1, 0, 17, 9), (std::vector<std::string>{
                                   "000000FFFFFFF0000",
                                   "0000FF0000000FF00",
                                   "000F0000000000000",
                                   "00F00000000000000",
                                   "0F000000000000000",
                                   "0F000000000000000",
                                   "0F000000000000000",
                                   "0F000000000000000",
                                   "0F000000000000000",
                                   "00000000000000000",
                               }));
  // A thick arc joins the table's points with thick lines; the first point that repeats
  // gets a cap of 3 pixels (here at the top).
  ClearDevice();
  SetLineStyle(SolidLn, 0, ThickWidth);
  Arc(10, 6, 0, 180, 6);
  EXPECT_EQ(Area(2, 0, 18, 8), (std::vector<std::string>{
                                   "00000000000000000",
                                   "00000000F00000000",
                                   "0000FFFFFFFF00000",
                                   "00FFFFFFFFFFFF000",
                                   "0FFFFFFFFFFFFFF00",
                                   "0FFF00000000FFF00",
                                   "0FFF00000000FFF00",
                                   "0000000000000FF00",
                                   "00000000000000000",
                               }));
}

TEST_F(GraphicsTest, ArcsRunCounterClockwiseFromThreeOClock) {
  Arc(200, 100, 0, 90, 40);  // the upper right quarter
  Box box = Bounds();
  EXPECT_EQ(box.left, 200);
  EXPECT_EQ(box.right, 240);
  EXPECT_EQ(box.top, 100 - 31);  // floor(40 * 0.775)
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
  EXPECT_EQ(Px(300, 150 - 46), 14);
  EXPECT_EQ(Px(300, 150 - 47), 0);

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
