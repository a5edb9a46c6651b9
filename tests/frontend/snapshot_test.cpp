// Snapshot files: each picture is the file of what the display shows, a frame shown again
// gives the same file, and no file is written through a link planted under its name.
#include "frontend/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "harness/session.h"
#include "machine/video.h"

namespace {

namespace fs = std::filesystem;
using machine::video::State;

State Menu() {
  State s;
  s.attributePalette = machine::video::DefaultEgaPalette;
  s.dac = machine::video::DefaultDac(3);
  s.crtc[9] = 0x4F;
  s.crtc[0x0A] = 0x20;  // no cursor
  s.modeControl = 0x0C;
  for (size_t i = 0; i < 4000; i += 2) {
    s.text[i] = static_cast<uint8_t>('A' + i / 2 % 26);
    s.text[i + 1] = static_cast<uint8_t>(0x17 + i / 160 % 3);
  }
  return s;
}

State Scene() {
  State s;
  s.mode = machine::video::ModeEga;
  s.attributePalette = machine::video::DefaultEgaPalette;
  s.dac = machine::video::DefaultDac(0x10);
  for (int p = 0; p < 4; ++p)
    for (size_t i = 0; i < 28000; ++i) s.planes[p][i] = static_cast<uint8_t>(i * (p + 3) / 7);
  return s;
}

// The picture as WritePng makes it from the RGBA raster, the way to it without indices.
std::string Reference(const State& s, const harness::TempDir& dir) {
  frontend::Image image;
  frontend::RenderDisplay(s, 0, image);
  EXPECT_TRUE(frontend::WritePng(dir.path() / "reference.png", frontend::DisplayAspect(image)));
  return dir.Read("reference.png");
}

TEST(Snapshot, EachPictureIsWhatTheDisplayShowsAndAFrameShownAgainTheSameFile) {
  State helpOver = Menu();
  helpOver.text[2 * (12 * 80 + 40)] = '?';  // one cell differs
  State otherColours = Menu();
  otherColours.dac[7 * 3] = 20;  // grey somewhat redder: only the palette differs
  State sceneAgain = Scene();
  // Menus coming back between other screens, as in a session.
  const State shown[] = {Menu(), helpOver, Menu(), otherColours, Scene(), Menu(), sceneAgain};
  harness::TempDir dir;
  for (size_t k = 0; k < std::size(shown); ++k) {
    std::string error;
    ASSERT_TRUE(frontend::WriteSnapshot(dir.path(), static_cast<int>(k + 1), shown[k], 0, &error))
        << error;
  }
  for (size_t k = 0; k < std::size(shown); ++k) {
    SCOPED_TRACE(k + 1);
    char name[16];
    std::snprintf(name, sizeof name, "%04zu.png", k + 1);
    EXPECT_TRUE(dir.Read(name) == Reference(shown[k], dir));
  }
  EXPECT_NE(dir.Read("0002.png"), dir.Read("0001.png"));
  EXPECT_NE(dir.Read("0004.png"), dir.Read("0001.png"));
  EXPECT_EQ(dir.Read("0006.png"), dir.Read("0001.png"));
}

TEST(Snapshot, NoFileIsWrittenThroughAPlantedLink) {
  for (const char* planted : {"0001.png", "0001.txt", "0001.attr"}) {
    SCOPED_TRACE(planted);
    harness::TempDir dir;
    dir.Write("victim", "keep");
    fs::create_symlink(dir.path() / "victim", dir.path() / planted);
    std::string error;
    EXPECT_FALSE(frontend::WriteSnapshot(dir.path(), 1, Menu(), 0, &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_EQ(dir.Read("victim"), "keep");
  }
}

TEST(Snapshot, TextAndAttributesOfTheCells) {
  const State s = Menu();
  const std::string text = frontend::DisplayText(s);
  EXPECT_EQ(text.substr(0, 81),
            "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZAB\n");
  const std::string attributes = frontend::DisplayAttributes(s);
  ASSERT_EQ(attributes.size(), 25u * 161);
  EXPECT_EQ(attributes.substr(0, 4), "1717");
  EXPECT_EQ(attributes.substr(161, 4), "1818");
  EXPECT_EQ(attributes.substr(2 * 161 + 158, 3), "19\n");
  EXPECT_EQ(frontend::DisplayText(Scene()), "graphics 640x350\n");
}

}  // namespace
