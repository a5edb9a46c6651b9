// Enter on an Artwork item, on the headless machine: the viewer shows the picture in mode
// 13h, and the reader comes back with its files, memory and screen as they were.
#include "launch/artwork.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "frontend/headless/headless.h"
#include "frontend/png.h"
#include "launch/launch_fixture.h"
#include "launch/resident_core.h"
#include "launch/swap_engine.h"
#include "machine/ems.h"
#include "machine/heap.h"
#include "machine/memory.h"
#include "machine/video.h"
#include "textscreen/screens.h"
#include "ui/drawing.h"

namespace {

namespace dos = machine::dos;
using launchtest::IssueCopy;

struct Case {
  int item;
  bool expandedMemory;
  const char* picture;
};

class ArtworkLaunch : public testing::TestWithParam<Case> {};

std::vector<uint8_t> SwapRegion() {
  const uint32_t from = launch::SwapRegionLinear();
  const uint32_t to = dos::Program().heapLinear + machine::heap::UsedTop();
  return {dos::MemoryAt(from), dos::MemoryAt(from) + (to - from)};
}

// With QDR_KEEP_SNAPSHOTS naming a directory, the screens are kept there to be looked at.
void Keep(const std::string& name, const frontend::Image& image) {
  if (const char* dir = std::getenv("QDR_KEEP_SNAPSHOTS")) {
    frontend::WritePng(std::filesystem::path(dir) / name, image);
  }
}

// The menu screen with an open popup and its highlight, as the menus leave it.
void DrawTextMenu() {
  ui::TextModeActive = true;
  ui::CurrentInterface = 1;
  textscreen::ShowScreenImage(textscreen::MenuScreen1);
  ui::DrawBox(30, 12, 52, 15);
  textscreen::ScreenWrite(" Harbor Dusk (VGA)  ", 13, 31, 0x1F);
  textscreen::ScreenWrite(" Glass Comet (VGA)  ", 14, 31, 0x70);
}

TEST_P(ArtworkLaunch, ShowsThePictureAndBringsTheTextMenuBack) {
  const Case c = GetParam();
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  std::vector<uint8_t> screenBefore, screenAfter, regionBefore, regionAfter;
  int16_t result = 99;
  uint32_t freeBefore = 0, freeAfter = 1;
  harness::SessionOptions options;
  options.directory = issue.dir.path();
  options.program = [&] {
    if (!c.expandedMemory) machine::ems::Reset(0);
    shell::StartServices();
    DrawTextMenu();
    uint8_t* text = machine::video::TextMemory();
    screenBefore.assign(text, text + 4000);
    regionBefore = SwapRegion();
    freeBefore = machine::heap::MemAvail();
    launch::LaunchArtworkViewer(c.item);
    result = launch::LastRunResult;
    screenAfter.assign(text, text + 4000);
    regionAfter = SwapRegion();
    freeAfter = machine::heap::MemAvail();
  };
  harness::Session session(options);
  ASSERT_TRUE(session.RunUntilKeyWait());

  // The viewer waits with the picture up.
  const auto& video = session.Video();
  ASSERT_EQ(video.mode, machine::video::ModeVga256);
  const launchtest::Picture picture = launchtest::DecodePcxFile(issue / c.picture);
  ASSERT_EQ(picture.pixels.size(), 64000u);
  EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), video.linear.begin()));
  for (int k = 0; k < 768; ++k) ASSERT_EQ(video.dac[k], picture.palette[k] >> 2) << k;
  Keep("artwork-" + std::to_string(c.item) + ".png", session.Screen());
  EXPECT_TRUE(issue.Has("TEMP.EXE"));
  EXPECT_FALSE(issue.Has("QDR1.DAT"));
  EXPECT_EQ(issue.Has("SWAP.QDR"), !c.expandedMemory);
  if (!c.expandedMemory) {
    struct stat st;
    ASSERT_EQ(::lstat((issue / "SWAP.QDR").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The region with the whole-screen copy the launch took on the heap.
    EXPECT_EQ(launch::SwapBytes, regionBefore.size() + 4000);
    EXPECT_EQ(static_cast<uint64_t>(st.st_size), launch::SwapBytes);
  }
  // The reader's memory was really given to the child: the viewer's data lies over it.
  EXPECT_NE(SwapRegion(), regionBefore);

  EXPECT_FALSE(session.Press(0x1C0D));
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(screenAfter, screenBefore) << "menu, popup and highlight as before";
  EXPECT_EQ(regionAfter, regionBefore) << "everything swapped out came back";
  EXPECT_EQ(freeAfter, freeBefore) << "the screen copy was freed";
  EXPECT_EQ(session.Video().mode, machine::video::ModeText);
  EXPECT_TRUE(issue.Has("QDR1.DAT"));
  EXPECT_FALSE(issue.Has("TEMP.EXE"));
  EXPECT_FALSE(issue.Has("SWAP.QDR"));
}

INSTANTIATE_TEST_SUITE_P(ItemsAndSwapSpace, ArtworkLaunch,
                         testing::Values(Case{1, true, "QDR2.DAT"}, Case{2, true, "QDR3.DAT"},
                                         Case{1, false, "QDR2.DAT"}, Case{2, false, "QDR3.DAT"}));

TEST(ArtworkLaunchRip, DrawsTheSceneAgain) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  std::array<std::array<uint8_t, machine::video::PlaneBytes>, 4> sceneOnly{}, after{};
  bool textModeAfter = true;
  harness::SessionOptions options;
  options.directory = issue.dir.path();
  options.program = [&] {
    shell::StartServices();
    ui::CurrentInterface = 4;
    ui::TextModeActive = false;
    ui::ShowInterfaceScene(4, false);
    sceneOnly = machine::video::Current().planes;
    ui::PutText("General", 100, 400, 15);  // some of the menu over it
    launch::LaunchArtworkViewer(2);
    after = machine::video::Current().planes;
    textModeAfter = ui::TextModeActive;
  };
  harness::Session session(options);
  ASSERT_TRUE(session.RunUntilKeyWait());
  EXPECT_EQ(session.Video().mode, machine::video::ModeVga256);
  EXPECT_FALSE(session.Press(0x011B));
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(session.Video().mode, machine::video::ModeEga);
  Keep("artwork-rip-after.png", session.Screen());
  EXPECT_FALSE(textModeAfter);
  EXPECT_TRUE(after == sceneOnly) << "the scene alone, ready for the menu to draw over";
  EXPECT_TRUE(issue.Has("QDR1.DAT"));
}

// The headless frontend's snapshot at the viewer's key wait is the picture in mode 13h.
TEST(ArtworkLaunchHeadless, SnapshotAtTheKeyWaitIsModeThirteen) {
  IssueCopy issue;
  QDR_NEED_ISSUE(issue);
  harness::TempDir snapshots;
  const char* keep = std::getenv("QDR_KEEP_SNAPSHOTS");  // a directory to look at them in
  machine::Config config;
  config.directory = issue.dir.path();
  frontend::HeadlessOptions options;
  options.keys = {0x1C0D};
  options.snapshotDir = snapshots.path();
  const int code = frontend::RunHeadless(config, options, [] {
    shell::StartServices();
    DrawTextMenu();
    launch::LaunchArtworkViewer(2);
  });
  EXPECT_EQ(code, 0);
  if (keep)
    std::filesystem::copy(snapshots.path(), keep,
                          std::filesystem::copy_options::overwrite_existing |
                              std::filesystem::copy_options::recursive);
  EXPECT_EQ(snapshots.Read("0001.txt"), "graphics 320x200\n");
  frontend::Image image;
  ASSERT_TRUE(frontend::ReadPng(snapshots.path() / "0001.png", image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  const launchtest::Picture picture = launchtest::DecodePcxFile(issue / "QDR3.DAT");
  int same = 0;
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 5) {
      const uint8_t* rgb = &picture.palette[picture.pixels[y * 320 + x] * 3];
      const uint32_t got = image.At(x * 2, y * 480 / 200 + 1);
      same += ((got >> 16 & 0xFF) >> 2) == rgb[0] >> 2 && ((got >> 8 & 0xFF) >> 2) == rgb[1] >> 2 &&
              ((got & 0xFF) >> 2) == rgb[2] >> 2;
    }
  }
  EXPECT_EQ(same, 29 * 64) << "every sampled pixel in the picture's colours";
  // At the end the menu is back, popup and all.
  EXPECT_NE(snapshots.Read("0002.txt").find("Harbor Dusk (VGA)"), std::string::npos);
}

}  // namespace
