#include <cstring>

#include "graphics/graphics_fixture.h"
#include "machine/host/video.h"

namespace graphics_test {
namespace {

using namespace graphics;

TEST_F(GraphicsTest, InitGraphLeavesTheDefaultState) {
  EXPECT_EQ(video::Mode(), video::ModeEga);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 349);
  EXPECT_EQ(GetMaxColor(), 15);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(video::PaletteRegister(i), video::DefaultEgaPalette[i]);
  uint16_t xasp, yasp;
  GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, 7750);
  EXPECT_EQ(yasp, 10000);
  // Default fill: solid in colour 15; default text: 8x8 font, size 1, left/top.
  Bar(0, 0, 7, 0);
  EXPECT_EQ(Area(0, 0, 8, 0)[0], "FFFFFFFF0");
  EXPECT_EQ(TextWidth("abc"), 24);
  EXPECT_EQ(TextHeight("abc"), 8);
  // Default user fill pattern: all bits set.
  SetFillStyle(UserFill, 2);
  Bar(0, 1, 7, 1);
  EXPECT_EQ(Area(0, 1, 7, 1)[0], "22222222");
  EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(GraphicsTest, SecondInitGraphResetsTheStateAndClearsTheScreen) {
  SetColor(4);
  SetFillStyle(HatchFill, 3);
  SetLineStyle(DottedLn, 0, ThickWidth);
  SetTextStyle(TriplexFont, VertDir, 3);
  SetWriteMode(XORPut);
  MoveTo(30, 40);
  Bar(0, 0, 50, 50);
  int driver = Ega64Driver, mode = Ega64Hi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(CountPixels(0), 640 * 350);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(TextHeight("x"), 8);
  Line(0, 0, 3, 0);  // solid, thin, copy
  Line(0, 0, 1, 0);
  EXPECT_EQ(Area(0, 0, 4, 1), (std::vector<std::string>{"FFFF0", "00000"}));
}

TEST_F(GraphicsTest, CloseGraphGoesBackToTheModeOfInitGraph) {
  CloseGraph();
  EXPECT_EQ(video::Mode(), video::ModeText);
  video::SetMode(video::ModeVga256);
  int driver = Ega64Driver, mode = Ega64Hi;
  InitGraph(driver, mode, "");
  // A second InitGraph while graphics is up keeps the mode to return to.
  InitGraph(driver, mode, "");
  EXPECT_EQ(video::Mode(), video::ModeEga);
  CloseGraph();
  EXPECT_EQ(video::Mode(), video::ModeVga256);
  CloseGraph();  // not initialised: nothing happens
  EXPECT_EQ(video::Mode(), video::ModeVga256);
}

TEST(GraphicsSetup, InitGraphFailures) {
  struct Case {
    bool registered;
    int driver, mode, expected;
  };
  const Case cases[] = {
      {false, Ega64Driver, Ega64Hi, grFileNotFound},
      {true, 1, 0, grInvalidDriver},
      {true, 77, 1, grInvalidDriver},
      {true, Ega64Driver, 0, grInvalidMode},
      {true, VgaDriver, 2, grInvalidMode},
  };
  for (const Case& c : cases) {
    video::Reset();
    graphics::Reset();
    if (c.registered) RegisterBGIdriver(LinkedEgaVgaDriver());
    int driver = c.driver, mode = c.mode;
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), c.expected) << c.driver << "/" << c.mode;
    EXPECT_EQ(GraphResult(), grOk) << "GraphResult resets the error";
    EXPECT_EQ(video::Mode(), video::ModeText);
    EXPECT_FALSE(GraphErrorMsg(c.expected).empty());
    // Nothing draws while the library is not initialised.
    video::SetMode(video::ModeEga);
    Bar(0, 0, 10, 10);
    EXPECT_EQ(GraphResult(), grNoInitGraph);
    EXPECT_EQ(Px(5, 5), 0);
  }
  for (int driver : {EgaDriver, VgaDriver, Detect}) {
    video::Reset();
    graphics::Reset();
    RegisterBGIdriver(LinkedEgaVgaDriver());
    int d = driver, mode = 1;
    InitGraph(d, mode, "");
    EXPECT_EQ(GraphResult(), grOk) << driver;
  }
  graphics::Reset();
  video::Reset();
}

TEST(GraphicsSetup, RegistrationRefusesWhatIsNotOurs) {
  graphics::Reset();
  uint8_t junk[32] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(RegisterBGIdriver(nullptr), grInvalidDriver);
  EXPECT_EQ(RegisterBGIdriver(junk), grInvalidDriver);
  EXPECT_EQ(RegisterBGIdriver(LinkedFont(GothicFont)), grInvalidDriver);
  EXPECT_EQ(RegisterBGIfont(nullptr), grInvalidFont);
  EXPECT_EQ(RegisterBGIfont(junk), grInvalidFont);
  EXPECT_EQ(RegisterBGIfont(LinkedEgaVgaDriver()), grInvalidFont);
  EXPECT_EQ(LinkedFont(0), nullptr);
  EXPECT_EQ(LinkedFont(BoldFont + 1), nullptr);
  EXPECT_NE(LinkedFont(BoldFont), nullptr);

  // A copy of a blob is as good as the blob; a changed one is not.
  uint8_t copy[12];
  std::memcpy(copy, LinkedFont(SmallFont), sizeof copy);
  EXPECT_EQ(RegisterBGIfont(copy), SmallFont);
  copy[5] = GothicFont;  // the number, without a matching check word
  EXPECT_EQ(RegisterBGIfont(copy), grInvalidFont);
  std::memcpy(copy, LinkedEgaVgaDriver(), sizeof copy);
  copy[6] = 2;  // the version
  EXPECT_EQ(RegisterBGIdriver(copy), grInvalidVersion);
  EXPECT_EQ(GraphResult(), grInvalidVersion);

  // Nothing usable was registered as a driver, so graphics cannot start.
  int driver = Ega64Driver, mode = Ega64Hi;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grFileNotFound);
  EXPECT_EQ(driver, grFileNotFound);  // InitGraph reports the failure in the driver too
  EXPECT_GT(RegisterBGIdriver(LinkedEgaVgaDriver()), 0);
  driver = Ega64Driver;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);

  // Small was registered, Gothic not: asking for Gothic falls back to the bitmap font.
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(TextHeight("A"), 9);
  SetTextStyle(GothicFont, HorizDir, 2);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(TextHeight("A"), 16);
  SetTextStyle(BoldFont, HorizDir, 2);  // linked in, but not registered either
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(TextHeight("A"), 16);
  EXPECT_EQ(TextWidth("AB"), 32);
  SetTextStyle(11, HorizDir, 1);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  graphics::Reset();
  video::Reset();
}

TEST_F(GraphicsTest, PaletteOperations) {
  PaletteType palette;
  palette.colors = {9, -1, 10, -1, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  SetAllPalette(palette);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(video::PaletteRegister(0), 9);
  EXPECT_EQ(video::PaletteRegister(1), 1);  // kept
  EXPECT_EQ(video::PaletteRegister(2), 10);
  EXPECT_EQ(video::PaletteRegister(3), 3);  // kept
  EXPECT_EQ(video::PaletteRegister(15), 22);
  SetPalette(6, 40);
  EXPECT_EQ(video::PaletteRegister(6), 40);
  SetPalette(16, 1);
  EXPECT_EQ(GraphResult(), grError);
  SetPalette(7, 64);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(video::PaletteRegister(7), 14);
}

TEST_F(GraphicsTest, BadStyleArgumentsAreRefusedAndChangeNothing) {
  SetLineStyle(5, 0, NormWidth);
  EXPECT_EQ(GraphResult(), grError);
  SetLineStyle(SolidLn, 0, 2);
  EXPECT_EQ(GraphResult(), grError);
  SetFillStyle(13, 4);
  EXPECT_EQ(GraphResult(), grError);
  SetWriteMode(2);
  EXPECT_EQ(GraphResult(), grError);
  SetTextJustify(3, 0);
  EXPECT_EQ(GraphResult(), grError);
  SetViewPort(10, 10, 700, 20, true);
  EXPECT_EQ(GraphResult(), grError);
  // Still solid, thin, copy and solid colour 15.
  Line(0, 0, 3, 0);
  Line(0, 0, 0, 0);
  Bar(0, 2, 3, 2);
  EXPECT_EQ(Area(0, 0, 3, 2), (std::vector<std::string>{"FFFF", "0000", "FFFF"}));
  // Colours take four bits, as the planes do.
  SetColor(0x1C);
  EXPECT_EQ(GetColor(), 12);
  PutPixel(5, 5, 0x23);
  EXPECT_EQ(Px(5, 5), 3);
}

}  // namespace
}  // namespace graphics_test
