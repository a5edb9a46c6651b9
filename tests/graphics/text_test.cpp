#include "graphics/graphics_fixture.h"
#include "machine/graphics/bitmap_font.h"

namespace graphics_test {
namespace {

using namespace graphics;

// Whether the 8x8 glyph of `c` has its pixel (column, row) set.
bool GlyphBit(uint8_t c, int column, int row) {
  return (graphics::BitmapFont[c * 8 + row] >> (7 - column)) & 1;
}

TEST_F(GraphicsTest, BitmapTextPixelsAndSizes) {
  SetColor(13);
  OutTextXY(10, 20, "Ag");
  for (int y = 18; y < 30; ++y) {
    for (int x = 8; x < 28; ++x) {
      const int column = x - 10, row = y - 20;
      bool set = false;
      if (row >= 0 && row < 8 && column >= 0 && column < 16) {
        set = GlyphBit(column < 8 ? 'A' : 'g', column % 8, row);
      }
      ASSERT_EQ(Px(x, y), set ? 13 : 0) << x << "," << y;
    }
  }
  ClearDevice();
  SetTextStyle(DefaultFont, HorizDir, 3);
  EXPECT_EQ(TextWidth("Hello"), 120);
  EXPECT_EQ(TextHeight("Hello"), 24);
  OutTextXY(0, 0, "W");
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      ASSERT_EQ(Px(x, y), GlyphBit('W', x / 3, y / 3) ? 13 : 0) << x << "," << y;
    }
  }
  SetTextStyle(DefaultFont, HorizDir, 15);  // sizes stop at 10
  EXPECT_EQ(TextHeight("x"), 80);
}

TEST_F(GraphicsTest, TextJustificationAndTheCurrentPosition) {
  MoveTo(100, 50);
  OutText("abc");
  EXPECT_EQ(GetX(), 124);
  EXPECT_EQ(GetY(), 50);
  OutText("de");
  EXPECT_EQ(GetX(), 140);
  EXPECT_EQ(Px(124 + 1, 50 + 3), GlyphBit('d', 1, 3) ? 15 : 0);

  ClearDevice();
  SetTextJustify(CenterText, CenterText);
  MoveTo(300, 100);
  OutText("XX");  // centred text leaves the current position alone
  EXPECT_EQ(GetX(), 300);
  Box box = Bounds();
  EXPECT_GE(box.left, 292);
  EXPECT_LE(box.right, 307);
  EXPECT_GE(box.top, 96);
  EXPECT_LE(box.bottom, 103);

  ClearDevice();
  SetTextJustify(RightText, BottomText);
  OutTextXY(300, 100, "\xDB");  // the full block shows the cell exactly
  box = Bounds();
  EXPECT_EQ(box.left, 292);
  EXPECT_EQ(box.right, 299);
  EXPECT_EQ(box.top, 92);
  EXPECT_EQ(box.bottom, 99);
}

TEST_F(GraphicsTest, VerticalBitmapTextReadsUpwards) {
  SetTextStyle(DefaultFont, VertDir, 1);
  OutTextXY(50, 60, "F");
  // Turned a quarter to the left: glyph column c, row r lands at (50 + r, 67 - c).
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      ASSERT_EQ(Px(50 + r, 67 - c), GlyphBit('F', c, r) ? 15 : 0) << c << "," << r;
    }
  }
  MoveTo(5, 5);
  OutText("F");  // vertical text does not move the current position
  EXPECT_EQ(GetX(), 5);
}

TEST_F(GraphicsTest, StrokedFontSizesAndExtent) {
  // The text height is the font's own metric, the cell's top to the baseline, scaled by
  // the size's ratio and truncated: 31 at the design size 4, 31 * 3/5 at 1, 31 * 5/2 at 8.
  SetTextStyle(TriplexFont, HorizDir, 4);
  EXPECT_EQ(TextHeight("H"), 31);
  SetTextStyle(TriplexFont, HorizDir, 1);
  EXPECT_EQ(TextHeight("H"), 18);
  SetTextStyle(TriplexFont, HorizDir, 8);
  EXPECT_EQ(TextHeight("H"), 77);
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(TextHeight("H"), 9);
  SetTextStyle(SmallFont, HorizDir, 7);
  EXPECT_EQ(TextHeight("H"), 18);  // the table's 13 is a misprint
  // Every advance is scaled on its own: a 5/2 size is each design width * 5 / 2.
  for (char c : std::string("Quandrelle")) {
    SetTextStyle(TriplexFont, HorizDir, 4);
    const int design = TextWidth(std::string(1, c));
    SetTextStyle(TriplexFont, HorizDir, 8);
    EXPECT_EQ(TextWidth(std::string(1, c)), design * 5 / 2) << c;
  }
  // The Small font is narrow: under 6 pixels a letter at its design size.
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_LE(TextWidth("Quandrelle"), 60);
  EXPECT_GE(TextWidth("Quandrelle"), 40);

  struct Metrics {
    int font, top, base;  // at the design size
  };
  for (const Metrics& m : {Metrics{TriplexFont, 10, 31}, Metrics{SmallFont, 3, 9},
                           Metrics{SansSerifFont, 11, 32}, Metrics{GothicFont, 11, 32}}) {
    SCOPED_TRACE(m.font);
    ClearDevice();
    SetTextStyle(m.font, HorizDir, 4);
    SetTextJustify(LeftText, TopText);
    OutTextXY(100, 100, "HxH");
    const Box box = Bounds();
    const int w = TextWidth("HxH"), h = TextHeight("HxH");
    EXPECT_EQ(h, m.base);
    EXPECT_GT(w, 8);
    // The strokes stay in the text's box (traced letters may reach a pixel or two past their
    // advance, as the period's do); the capitals stand from the top metric down to the
    // baseline.
    EXPECT_GE(box.left, 100 - 2);
    EXPECT_LE(box.right, 100 + w + 2);
    EXPECT_NEAR(box.top, 100 + m.top, 1);
    EXPECT_NEAR(box.bottom, 100 + m.base, 1);
    // Turned upright, the same text stands in a box of the swapped size.
    ClearDevice();
    SetTextStyle(m.font, VertDir, 4);
    OutTextXY(100, 100, "HxH");
    const Box turned = Bounds();
    EXPECT_NEAR(turned.left, 100 + m.top, 1);
    EXPECT_NEAR(turned.right, 100 + m.base, 1);
    EXPECT_GE(turned.top, 100 - 2);
    EXPECT_LE(turned.bottom, 100 + w + 2);
    EXPECT_GT(turned.bottom - turned.top, w / 2);
  }
}

TEST_F(GraphicsTest, StrokedAccentedLettersAreTheirPlainLettersWithAMark) {
  SetTextStyle(TriplexFont, HorizDir, 4);
  // e and e acute (code page 437's 0x82), i and i acute (0xA1), n and n tilde (0xA4).
  for (const auto& [plain, marked] :
       {std::pair<const char*, const char*>{"e", "\x82"}, {"i", "\xA1"}, {"n", "\xA4"}}) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(TextWidth(marked), TextWidth(plain));
    ClearDevice();
    OutTextXY(100, 100, plain);
    const Box bare = Bounds();
    ClearDevice();
    OutTextXY(100, 100, marked);
    const Box accented = Bounds();
    EXPECT_LT(accented.top, bare.top - 2);  // the mark stands above the letter
    EXPECT_EQ(accented.bottom, bare.bottom);
  }
  // The inverted exclamation mark is the exclamation mark upside down: the empty rows
  // between its dot and its stroke lie in its upper half, not its lower.
  const auto gapRow = [](const char* text) {
    ClearDevice();
    OutTextXY(100, 100, text);
    const Box box = Bounds();
    for (int y = box.top; y <= box.bottom; ++y) {
      int set = 0;
      for (int x = box.left; x <= box.right; ++x) set += Px(x, y) != 0;
      if (set == 0) return 2 * y > box.top + box.bottom ? 1 : -1;  // below or above the middle
    }
    return 0;
  };
  EXPECT_EQ(gapRow("!"), 1);
  EXPECT_EQ(gapRow("\xAD"), -1);
  EXPECT_EQ(TextWidth("\xAD"), TextWidth("!"));
}

TEST_F(GraphicsTest, BoldLettersAreClosedOutlinesThatHoldAFill) {
  ASSERT_EQ(RegisterBGIfont(LinkedFont(BoldFont)), BoldFont);
  SetTextStyle(BoldFont, HorizDir, 4);
  EXPECT_EQ(TextHeight("I"), 59);  // the period Bold's baseline metric
  for (const char* letter : {"I", "O", "B", "e"}) {
    SCOPED_TRACE(letter);
    ClearDevice();
    SetColor(15);
    OutTextXY(100, 50, letter);
    const Box box = Bounds();
    if (letter[0] != 'e') {
      EXPECT_NEAR(box.top, 50 + 19, 2);  // capitals from the top metric down
    }
    ASSERT_GT(box.right - box.left, 6);
    // A seed inside the letter's outline, in its left stroke half way down, fills the
    // stroke and nothing outside the letter's box.
    const int y = (box.top + box.bottom) / 2;
    int x = box.left;
    while (Px(x, y) == 15) ++x;
    SetFillStyle(SolidFill, 4);
    FloodFill(x, y, 15);
    const int filled = CountPixels(4);
    EXPECT_GT(filled, 20);
    Box inside = Bounds();
    EXPECT_GE(inside.left, box.left);
    EXPECT_LE(inside.right, box.right);
    EXPECT_LE(inside.bottom, box.bottom);
    EXPECT_EQ(Px(box.right + 2, y), 0);
  }
}

TEST_F(GraphicsTest, BitmapCharactersRunningOutOnTheRightAreSkippedWhole) {
  // Viewport width 100: a size-1 character may start up to column 100 - 6 - 1 = 93.
  SetViewPort(0, 0, 99, 349, true);
  OutTextXY(92, 0, "\xDB\xDB");  // at 92, drawn and clipped; at 100, outside anyway
  EXPECT_EQ(CountPixels(15), 8 * 8);
  ClearDevice();
  OutTextXY(93, 0, "\xDB");
  EXPECT_EQ(CountPixels(15), 7 * 8);  // clipped to its first 7 columns
  ClearDevice();
  OutTextXY(94, 20, "\xDB");
  EXPECT_EQ(CountPixels(15), 0);
  // At size 2 the cell is 16 wide: up to column 100 - 14 - 1 = 85.
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(85, 0, "\xDB");
  EXPECT_EQ(CountPixels(15), 15 * 16);
  ClearDevice();
  OutTextXY(86, 0, "\xDB");
  EXPECT_EQ(CountPixels(15), 0);
}

TEST_F(GraphicsTest, TextIsClippedPerPixelOnTheLeftTopAndBottom) {
  SetViewPort(100, 100, 199, 103, true);
  OutTextXY(-4, 0, "\xDB\xDB");
  EXPECT_EQ(CountPixels(15), 4 * 4 + 8 * 4);
  EXPECT_EQ(Bounds().left, 100);
  EXPECT_EQ(Bounds().bottom, 103);
}

}  // namespace
}  // namespace graphics_test
