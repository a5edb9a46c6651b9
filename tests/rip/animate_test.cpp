// qdr-rip render --animate: the scene as a modem delivered it, read back with giflib. It ends
// on the picture `render` draws, lasts as long as the bytes took, and changes only at refreshes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/png.h"
#include "harness/gif_frames.h"
#include "harness/process.h"
#include "harness/session.h"
#include "machine/clock.h"

namespace {

namespace fs = std::filesystem;

constexpr double RefreshMs = machine::clock::FrameMicros / 1000.0;

harness::ProcessResult Rip(const std::vector<std::string>& args, const harness::TempDir& dir) {
  return harness::RunProgram("qdr-rip", args, dir.path().string());
}

TEST(Animate, EndsOnTheRenderedPictureAfterTheBytesHaveArrived) {
  struct Case {
    fs::path scene;
    bool full;
    const char* baud;  // nullptr: the default
  };
  const Case cases[] = {
      {QDR_SOURCE_DIR "/issue/scenes/qdr4.rip", false, nullptr},
      {QDR_SOURCE_DIR "/issue/scenes/qdr5.rip", false, "2400"},
      {QDR_SOURCE_DIR "/issue/scenes/qdr6.rip", true, "14400"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(fs::exists(c.scene)) << c.scene;
    harness::TempDir dir;
    std::vector<std::string> animate = {"render", c.scene.string(), "--animate", "a.gif"};
    std::vector<std::string> render = {"render", c.scene.string(), "-o", "r.png"};
    if (c.full) animate.push_back("--full"), render.push_back("--full");
    if (c.baud) animate.insert(animate.end(), {"--baud", c.baud});
    const harness::ProcessResult animated = Rip(animate, dir);
    ASSERT_EQ(animated.status, 0) << animated.err;
    ASSERT_EQ(Rip(render, dir).status, 0);

    harness::GifFile gif;
    std::string error;
    ASSERT_TRUE(harness::ReadGif(dir.path() / "a.gif", gif, &error)) << error;
    frontend::Image rendered;
    ASSERT_TRUE(frontend::ReadPng(dir.path() / "r.png", rendered, &error)) << error;
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 350);
    EXPECT_EQ(gif.frames.back().picture.pixels, rendered.pixels) << c.scene;
    EXPECT_GT(gif.frames.size(), 10u) << c.scene << " arrives in steps";

    const double baud = c.baud ? std::stod(c.baud) : 14400;
    const double bytesMs = static_cast<double>(fs::file_size(c.scene)) * 10 / baud * 1000;
    EXPECT_NEAR(gif.TotalCs() * 10.0, bytesMs, RefreshMs + 5) << c.scene;
    // Every frame starts on a display refresh (within the half hundredth of rounding).
    int startCs = 0;
    for (const harness::GifFrame& frame : gif.frames) {
      const double refreshes = startCs * 10.0 / RefreshMs;
      EXPECT_NEAR(std::round(refreshes) * RefreshMs, startCs * 10.0, 5.0) << c.scene;
      startCs += frame.delayCs;
    }
  }
}

TEST(Animate, BaudZeroGivesEachCommandARefresh) {
  harness::TempDir dir;
  // A palette, a fill style and a bar on a black screen, then the end: the bar shows from
  // the third command's refresh on.
  dir.Write("BAR.RIP", "!|Q0008020304050K071K1L1M1N1O1P1Q1R|S0101|B0A0A0U0U|#\r\n");
  const harness::ProcessResult r =
      Rip({"render", "BAR.RIP", "--animate", "bar.gif", "--baud", "0"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  harness::GifFile gif;
  std::string error;
  ASSERT_TRUE(harness::ReadGif(dir.path() / "bar.gif", gif, &error)) << error;
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delayCs, 3);  // two refreshes, 28.5 ms
  EXPECT_EQ(gif.TotalCs(), 6);          // four
  EXPECT_EQ(gif.frames[0].picture.At(100, 100), 0xFF000000u);
  EXPECT_NE(gif.frames[1].picture.At(12, 12), 0xFF000000u);
}

}  // namespace
