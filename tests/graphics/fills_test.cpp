#include "graphics/graphics_fixture.h"

namespace graphics_test {
namespace {

using namespace graphics;
using Rows = std::vector<std::string>;

// The fill patterns as the library documents them, bit 7 = leftmost pixel.
constexpr uint8_t Patterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

// Checks x1..x2, y1..y2 against a pattern anchored at the screen origin; outside it, 0.
void ExpectPatternBar(const uint8_t* pattern, int color, int x1, int y1, int x2, int y2) {
  for (int y = 0; y < y2 + 4; ++y) {
    for (int x = 0; x < x2 + 12; ++x) {
      const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
      const int expected = inside && (pattern[y % 8] & (0x80 >> (x % 8))) ? color : 0;
      ASSERT_EQ(Px(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(GraphicsTest, BarsWithEveryPatternAnchoredToTheScreen) {
  for (int style = EmptyFill; style <= CloseDotFill; ++style) {
    SCOPED_TRACE(style);
    // Bar overwrites whatever was there, even with colour 0 for the clear bits.
    ClearDevice();
    SetFillStyle(SolidFill, 9);
    Bar(3, 2, 37, 19);
    SetFillStyle(style, 5);
    Bar(37, 19, 3, 2);  // corners in any order, an odd start
    ExpectPatternBar(Patterns[style], 5, 3, 2, 37, 19);
  }
  ClearDevice();
  const FillPatternType user = {0x81, 0x7E, 0x00, 0xFF, 0x01, 0x80, 0x55, 0xAA};
  SetFillPattern(user, 12);
  Bar(5, 1, 40, 12);
  ExpectPatternBar(user.data(), 12, 5, 1, 40, 12);
  // Selecting the user pattern again by style keeps the pattern.
  ClearDevice();
  SetFillStyle(UserFill, 3);
  Bar(5, 1, 40, 12);
  ExpectPatternBar(user.data(), 3, 5, 1, 40, 12);
  // A viewport moves the bar, not the pattern.
  ClearDevice();
  SetFillStyle(SlashFill, 7);
  SetViewPort(3, 2, 300, 200, true);
  Bar(0, 0, 20, 10);
  ExpectPatternBar(Patterns[SlashFill], 7, 3, 2, 23, 12);
}

TEST_F(GraphicsTest, FloodFillStopsAtTheBorder) {
  SetColor(14);
  Rectangle(10, 10, 60, 40);
  SetColor(4);
  Line(20, 20, 30, 20);  // another colour inside is filled over
  SetFillStyle(SolidFill, 3);
  FloodFill(40, 30, 14);
  for (int y = 8; y <= 42; ++y) {
    for (int x = 8; x <= 62; ++x) {
      const bool border = (x == 10 || x == 60) && y >= 10 && y <= 40;
      const bool edge = (y == 10 || y == 40) && x >= 10 && x <= 60;
      const bool inside = x > 10 && x < 60 && y > 10 && y < 40;
      ASSERT_EQ(Px(x, y), border || edge ? 14 : inside ? 3 : 0) << x << "," << y;
    }
  }
  // The seed already in the border colour: nothing happens.
  const std::vector<uint8_t> before = PlaneCopy();
  SetFillStyle(SolidFill, 9);
  FloodFill(10, 20, 14);
  EXPECT_EQ(PlaneCopy(), before);
}

TEST_F(GraphicsTest, FloodFillDoesNotLeakThroughADiagonal) {
  // A 45-degree line from corner to corner of a box: its pixels touch only diagonally.
  SetColor(15);
  Rectangle(0, 0, 40, 40);
  Line(0, 0, 40, 40);
  SetFillStyle(SolidFill, 2);
  FloodFill(30, 5, 15);
  EXPECT_EQ(Px(30, 5), 2);
  EXPECT_EQ(Px(39, 38), 2);
  EXPECT_EQ(Px(5, 30), 0);
  EXPECT_EQ(Px(1, 39), 0);
  EXPECT_EQ(CountPixels(2), (39 * 39 - 39) / 2);
}

TEST_F(GraphicsTest, FloodFillOfAnOpenAreaReachesTheViewportEdges) {
  SetViewPort(100, 100, 299, 199, true);
  SetFillStyle(InterleaveFill, 6);
  FloodFill(50, 50, 15);
  ExpectPatternBar(Patterns[InterleaveFill], 6, 100, 100, 299, 199);
  // With a spiral the fill has to turn back several times.
  ClearDevice();
  SetViewPort(0, 0, 639, 349, true);
  const PointType spiral[] = {{0, 0},   {100, 0}, {100, 100}, {10, 100}, {10, 20},
                              {80, 20}, {80, 80}, {30, 80},   {30, 40},  {60, 40}};
  SetColor(1);
  DrawPoly(10, spiral);
  Rectangle(0, 0, 639, 349);
  SetFillStyle(SolidFill, 4);
  FloodFill(45, 60, 1);  // inside the innermost turn
  EXPECT_EQ(Px(45, 60), 4);
  EXPECT_EQ(Px(90, 50), 4);    // the outer turn, reached through the spiral's arms
  EXPECT_EQ(Px(300, 300), 4);  // and everything beyond it
  EXPECT_EQ(Px(100, 50), 1);
  EXPECT_EQ(CountPixels(1) + CountPixels(4), 640 * 350);
}

TEST_F(GraphicsTest, FloodFillNeverSeedsFromTheViewportsFirstAndLastColumns) {
  // A border across the viewport that leaves a gap at columns g and width - 1 - g: the
  // fill from above gets through a gap one column in, not one on the edge.
  for (int gap : {0, 1}) {
    SCOPED_TRACE(gap);
    ClearDevice();
    SetViewPort(100, 100, 199, 149, true);
    SetColor(15);
    Line(gap + 1, 20, 98 - gap, 20);
    SetFillStyle(SolidFill, 2);
    FloodFill(50, 10, 15);
    EXPECT_EQ(Px(150, 100), 2);
    EXPECT_EQ(Px(100 + gap, 119), 2);
    EXPECT_EQ(Px(100 + gap, 120), gap == 0 ? 0 : 2);
    EXPECT_EQ(Px(150, 140), gap == 0 ? 0 : 2);
    EXPECT_EQ(CountPixels(2), gap == 0 ? 100 * 20 : 100 * 50 - 96);
  }
}

TEST_F(GraphicsTest, FloodFillStopsAtPixelsThatAlreadyShowTheFill) {
  // A band already in the fill's colour: no seed starts in it, so the fill from above
  // never reaches the area below, though no border stands between them.
  SetColor(15);
  Rectangle(0, 0, 40, 40);
  SetFillStyle(SolidFill, 3);
  Bar(1, 15, 39, 17);
  SetPx(20, 30, 5);
  FloodFill(20, 5, 15);
  EXPECT_EQ(Px(20, 14), 3);
  EXPECT_EQ(Px(20, 20), 0);
  EXPECT_EQ(Px(20, 30), 5);
  EXPECT_EQ(CountPixels(3), 39 * 17);
  // With a pattern the band has to match it pixel for pixel: the same rows of an
  // interleave fill stop it; a solid band does not (its pixels show colour 3 where the
  // pattern writes 0).
  for (bool matching : {true, false}) {
    SCOPED_TRACE(matching);
    ClearDevice();
    SetColor(15);
    Rectangle(0, 0, 40, 40);
    SetFillStyle(matching ? InterleaveFill : SolidFill, 3);
    Bar(1, 15, 39, 17);
    SetFillStyle(InterleaveFill, 3);
    FloodFill(20, 5, 15);
    const int below = Px(20, 30) | Px(21, 30);  // one of them is a set bit
    EXPECT_EQ(below, matching ? 0 : 3);
  }
}

TEST_F(GraphicsTest, FloodFillThatLeavesNoMarkGoesOnlyAwayFromWhereItCame) {
  // A pocket under a ledge joined to the right wall, open only at its foot: a fill seeded
  // above the ledge has to go down past it and back up to reach the pocket. An empty
  // pattern or colour 0 cannot turn back.
  struct Case {
    int style, color;
    bool turnsBack;
  };
  for (const Case& c : {Case{SolidFill, 2, true}, Case{EmptyFill, 2, false},
                        Case{SolidFill, 0, false}, Case{HatchFill, 2, true}}) {
    SCOPED_TRACE(c.style * 100 + c.color);
    ClearDevice();
    SetFillStyle(SolidFill, 4);
    Bar(0, 0, 40, 40);
    SetColor(15);
    Rectangle(0, 0, 40, 40);
    Line(10, 10, 40, 10);
    Line(10, 10, 10, 30);
    SetFillStyle(c.style, c.color);
    FloodFill(5, 5, 15);
    EXPECT_NE(Px(5, 20), 4);
    EXPECT_NE(Px(25, 35) | Px(26, 35), 4);
    EXPECT_EQ(Px(25, 20) != 4 || Px(26, 20) != 4, c.turnsBack);
  }
}

TEST_F(GraphicsTest, FloodFillThatLeavesNoMarkGoesOnOverPixelsThatShowIt) {
  // A band already in colour 0 across a box of colour 4: an empty fill seeds in it
  // nonetheless (every pixel shows what such a fill writes) and goes on below it.
  SetFillStyle(SolidFill, 4);
  Bar(0, 0, 40, 40);
  SetColor(15);
  Rectangle(0, 0, 40, 40);
  SetFillStyle(SolidFill, 0);
  Bar(1, 15, 39, 17);
  SetFillStyle(EmptyFill, 4);
  FloodFill(20, 5, 15);
  EXPECT_EQ(Px(20, 10), 0);
  EXPECT_EQ(Px(20, 30), 0);
  EXPECT_EQ(CountPixels(4), 0);
}

TEST_F(GraphicsTest, FloodFillThatLeavesNoMarkEndsAroundManyObstacles) {
  // Six rows of posts 8 pixels apart: below each row the region splits and joins again.
  // A fill that leaves no mark seeds again over what it painted, so every join multiplied
  // the work (three rows took seconds, six would take hours); the repeats have a budget.
  SetFillStyle(SolidFill, 4);
  Bar(0, 0, 639, 349);
  int posts = 0;
  for (int row = 0; row < 6; ++row) {
    for (int x = 4; x < 640; x += 8, ++posts) PutPixel(x, 20 + 4 * row, 15);
  }
  SetFillStyle(EmptyFill, 4);
  FloodFill(0, 0, 15);
  EXPECT_EQ(CountPixels(15), posts);
  EXPECT_EQ(CountPixels(0), 640 * 350 - posts);
}

TEST_F(GraphicsTest, FloodFillKeepsAtMost492Seeds) {
  // Rows 99 and 101 are combs of one-pixel pockets closed above and below: each pocket
  // takes a seed of its own, the row above's first. 319 fit from each row (the edge
  // columns never seed); of row 101's only 492 - 319 do.
  SetColor(15);
  Line(0, 98, 639, 98);
  Line(0, 102, 639, 102);
  for (int x = 1; x < 640; x += 2) {
    PutPixel(x, 99, 15);
    PutPixel(x, 101, 15);
  }
  SetFillStyle(SolidFill, 2);
  FloodFill(320, 100, 15);
  int above = 0, below = 0;
  for (int x = 0; x < 640; ++x) {
    above += Px(x, 99) == 2;
    below += Px(x, 101) == 2;
  }
  EXPECT_EQ(Px(0, 100), 2);
  EXPECT_EQ(above, 319);
  EXPECT_EQ(below, 492 - 319);
}

TEST_F(GraphicsTest, FillPolyCrossingsAreTruncatedTowardZero) {
  SetLineStyle(UserBitLn, 0, NormWidth);  // no outline: the interior alone
  SetFillStyle(SolidFill, 2);
  // The lower edge runs from (8, 3) to (1, 6): 8 - 7/3 and 8 - 14/3 truncate to 6 and 4.
  // Each edge counts from its upper end down to the row above its lower end, so the
  // bottom row is left to the outline.
  const PointType triangle[] = {{1, 0}, {8, 3}, {1, 6}};
  FillPoly(3, triangle);
  EXPECT_EQ(Area(0, 0, 9, 6), (Rows{"0200000000", "0222000000", "0222220000", "0222222220",
                                    "0222222000", "0222200000", "0000000000"}));
  // Back at its first vertex a sub-polygon is closed and the next one begins: the inner
  // square is a hole, with no edges joining it to the outer one.
  ClearDevice();
  const PointType squares[] = {{10, 0}, {14, 0}, {14, 4}, {10, 4}, {10, 0},
                               {11, 1}, {13, 1}, {13, 3}, {11, 3}};
  FillPoly(9, squares);
  EXPECT_EQ(Area(9, 0, 15, 4), (Rows{"0222220", "0220220", "0220220", "0222220", "0000000"}));
}

// The interior of a closed polygon (absolute coordinates) as its rule defines it, pixel by
// pixel: each row is crossed by the edges whose upper end lies on it or above and whose
// lower end lies below it, at their x truncated toward zero; in order, the crossings pair
// into spans, ends included, drawn in the pattern inside the clip.
struct Point {
  int x, y;
};
void FillByRule(const std::vector<Point>& points, const uint8_t* pattern, int color, Box clip) {
  const size_t n = points.size();
  for (int y = clip.top; y <= clip.bottom; ++y) {
    std::vector<long long> crossings;
    for (size_t i = 0; i < n; ++i) {
      Point a = points[i], b = points[(i + 1) % n];
      if (a.y > b.y) std::swap(a, b);
      if (a.y <= y && y < b.y)
        crossings.push_back(a.x + static_cast<long long>(y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      for (long long x = std::max<long long>(crossings[k], clip.left);
           x <= std::min<long long>(crossings[k + 1], clip.right); ++x)
        SetPx(static_cast<int>(x), y, pattern[y % 8] & (0x80 >> (x % 8)) ? color : 0);
    }
  }
}

TEST_F(GraphicsTest, FillPolyFillsWhatItsRuleDefines) {
  uint32_t seed = 22;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % range);
  };
  for (int c = 0; c < 300; ++c) {
    // Polygons small and large, crossing themselves, reaching far off the screen; viewports
    // that clip and that do not; every pattern; outlines copied, XORed, patterned, thick.
    const bool clip = c % 3 != 0;
    const Box view = c % 4 == 0 ? Box{0, 0, 639, 349}
                                : Box{next(200), next(100), 300 + next(340), 200 + next(150)};
    SetViewPort(view.left, view.top, view.right, view.bottom, clip);
    const int style = next(12), fillColor = next(16);
    SetFillStyle(style, fillColor);
    SetColor(next(16));
    SetWriteMode(c % 5 == 0 ? XORPut : CopyPut);
    SetLineStyle(c % 7 == 0 ? DashedLn : SolidLn, 0, c % 11 == 0 ? ThickWidth : NormWidth);
    const int spread = c % 6 == 0 ? 60000 : c % 6 == 1 ? 60 : 700;
    const int cx = next(640) - view.left, cy = next(350) - view.top;
    std::vector<PointType> relative;
    const int count = 3 + next(c % 2 ? 12 : 100);
    while (static_cast<int>(relative.size()) < count) {
      const PointType p{
          static_cast<int16_t>(std::clamp(cx + next(spread) - spread / 2, -32768, 32767)),
          static_cast<int16_t>(std::clamp(cy + next(spread / 2) - spread / 4, -32768, 32767))};
      if (!relative.empty() && p.x == relative[0].x && p.y == relative[0].y) continue;
      relative.push_back(p);  // only the closing point may repeat the first
    }
    if (c % 2) relative.push_back(relative.front());
    const std::vector<uint8_t> before = PlaneCopy();
    FillPoly(static_cast<uint16_t>(relative.size()), relative.data());
    const std::vector<uint8_t> drawn = PlaneCopy();
    RestorePlanes(before);
    std::vector<Point> absolute;
    for (const PointType& p : relative) absolute.push_back({p.x + view.left, p.y + view.top});
    FillByRule(absolute, Patterns[style], fillColor, clip ? view : Box{0, 0, 639, 349});
    relative.push_back(relative.front());  // the outline runs round to the first point
    DrawPoly(static_cast<uint16_t>(relative.size()), relative.data());
    ASSERT_TRUE(PlaneCopy() == drawn) << "polygon " << c << " of " << count << " points";
  }
}

TEST_F(GraphicsTest, FillPolyTriangleConcaveAndEvenOdd) {
  SetColor(15);
  SetFillStyle(SolidFill, 2);
  const PointType triangle[] = {{10, 10}, {30, 10}, {10, 30}, {10, 10}};
  FillPoly(4, triangle);
  EXPECT_EQ(Px(10, 10), 15);  // outline in the drawing colour
  EXPECT_EQ(Px(20, 20), 15);  // on the slanted side
  EXPECT_EQ(Px(15, 15), 2);
  EXPECT_EQ(Px(11, 28), 2);
  EXPECT_EQ(Px(25, 25), 0);
  EXPECT_EQ(Px(9, 20), 0);
  for (int y = 11; y < 29; ++y) {
    // Every row between the outline is filled without a gap.
    for (int x = 11; x < 30 - (y - 10); ++x) ASSERT_EQ(Px(x, y), 2) << x << "," << y;
  }

  ClearDevice();
  // A U shape: the notch between the arms stays empty.
  const PointType notch[] = {{100, 10}, {110, 10}, {110, 50}, {150, 50},
                             {150, 10}, {160, 10}, {160, 60}, {100, 60}};
  FillPoly(8, notch);
  EXPECT_EQ(Px(105, 30), 2);
  EXPECT_EQ(Px(155, 30), 2);
  EXPECT_EQ(Px(130, 55), 2);
  EXPECT_EQ(Px(130, 30), 0);
  EXPECT_EQ(Px(130, 10), 0);  // the open top of the notch has no outline

  ClearDevice();
  // A five-pointed star drawn in one line: even-odd leaves the middle pentagon empty.
  const PointType star[] = {{300, 20}, {330, 110}, {250, 55}, {350, 55}, {270, 110}};
  FillPoly(5, star);
  EXPECT_EQ(Px(300, 70), 0);   // the middle
  EXPECT_EQ(Px(300, 35), 2);   // the top point
  EXPECT_EQ(Px(265, 58), 2);   // the left point
  EXPECT_EQ(Px(300, 130), 0);  // outside

  // The interior ignores XOR (5, not 8 ^ 5); the outline honours it (5 ^ 3, not 3).
  ClearDevice();
  SetFillStyle(SolidFill, 8);
  Bar(390, 0, 430, 40);
  SetWriteMode(XORPut);
  SetFillStyle(SolidFill, 5);
  SetColor(3);
  const PointType box[] = {{400, 10}, {420, 10}, {420, 30}, {400, 30}};
  FillPoly(4, box);
  EXPECT_EQ(Px(410, 20), 5);
  EXPECT_EQ(Px(400, 20), 6);
  EXPECT_EQ(Px(410, 10), 6);
  EXPECT_EQ(Px(395, 20), 8);
}

}  // namespace
}  // namespace graphics_test
