// The real window on a real X server (Xvfb): keys from the X input extension, the picture
// read back from the X screen and held against the headless picture of the same moment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "frontend/monitor.h"
#include "frontend/png.h"
#include "harness/background.h"
#include "harness/gif_frames.h"
#include "harness/picture_match.h"
#include "harness/process.h"
#include "harness/session.h"
#include "harness/x_display.h"

namespace {

using namespace std::chrono_literals;

// Whether all but 1% of the pixels of `picture` are within a small colour distance of
// `expected`, both of one size (a recording's frame and the headless picture scaled to it).
bool ShowsAlmostExactly(const frontend::Image& picture, const frontend::Image& expected) {
  if (picture.pixels.size() != expected.pixels.size()) return false;
  const size_t allowed = expected.pixels.size() / 100;
  size_t wrong = 0;
  const uint32_t* a = picture.pixels.data();
  const uint32_t* b = expected.pixels.data();
  for (size_t i = 0; i < expected.pixels.size() && wrong <= allowed; ++i) {
    const int distance = std::abs(int((a[i] >> 16) & 0xFF) - int((b[i] >> 16) & 0xFF)) +
                         std::abs(int((a[i] >> 8) & 0xFF) - int((b[i] >> 8) & 0xFF)) +
                         std::abs(int(a[i] & 0xFF) - int(b[i] & 0xFF));
    wrong += distance > 24;
  }
  return wrong <= allowed;
}

// Within a pixel of 4:3.
bool FourToThree(const harness::PictureMatch& match) {
  return std::abs(match.width * 3 / 4 - match.height) <= 1.0;
}

TEST(XvfbWindow, TheWindowShowsWhatTheHeadlessRunShowsAndTakesKeys) {
  const auto issue = harness::SampleIssueDir();
#ifndef QDR_HAVE_SDL
  GTEST_SKIP() << "this build has no window frontend";
#endif
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QDR_BINARY_DIR) / "quandrelle-sdl.so"))
      << "the window module was not built";
  const std::string missing = harness::MissingXTools();
  ASSERT_TRUE(missing.empty()) << missing << " not installed (scripts/setup installs them)";
  harness::TempDir dir;
  const auto headless =
      harness::RunProgram("quandrelle",
                          {"--display=headless", "--keys", "Space,Enter,Esc,y,Space", "--snapshot",
                           dir.path().string()},
                          issue.string());
  ASSERT_EQ(headless.status, 0) << headless.err;

  harness::XDisplay x(1024, 768);  // a window of one step: 720x540
  ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
  std::vector<std::string> env = x.Environment();
  env.push_back("ASAN_OPTIONS=detect_leaks=0");

  // Recorded as it runs: the recording has each of these pictures too.
  const std::string gif = (dir.path() / "window.gif").string();
  harness::Background reader(
      {std::string(QDR_BINARY_DIR) + "/quandrelle", "--display=sdl", "--record", gif}, env,
      issue.string());
  // The window first (a loaded machine may take a while to open it), then its pictures.
  const std::optional<harness::ScreenRect> window = x.FindWindow("quandrelle", 30000);
  ASSERT_TRUE(window) << "no window of the reader on " << x.Name();
  EXPECT_EQ(window->width * 3, window->height * 4) << "the window opens 4:3";
  // The opening scene, the chooser, the first menu, the quit question, the exit screen: each
  // as the headless run had it at the same key wait, shown 4:3 (text as well as graphics),
  // each key through the X server.
  const char* keys[] = {"space", "Return", "Escape", "y", "space"};
  for (int n = 0; n < 5; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", n + 1);
    frontend::Image expected;
    std::string error;
    ASSERT_TRUE(frontend::ReadPng(dir.path() / name, expected, &error)) << error;
    harness::PictureMatch match;
    for (int attempt = 0; attempt < 100 && !(match.agreement >= 0.95 && FourToThree(match));
         ++attempt) {
      std::this_thread::sleep_for(100ms);
      if (const auto shot = x.Shot("Quandrelle"))
        match = harness::FindPicture(*shot, {0, 0, shot->width, shot->height}, expected);
    }
    EXPECT_GE(match.agreement, 0.95)
        << "key wait " << n + 1 << ": the window shows another picture";
    EXPECT_TRUE(FourToThree(match))
        << "key wait " << n + 1 << ": " << expected.width << "x" << expected.height << " shown as "
        << match.width << "x" << match.height;
    EXPECT_TRUE(x.Focus("quandrelle") && x.Xdotool({"key", keys[n]}));
  }
  EXPECT_EQ(reader.Wait(10s), std::optional<int>(0));

  harness::GifFile recording;
  std::string error;
  ASSERT_TRUE(harness::ReadGif(gif, recording, &error)) << error;
  EXPECT_GT(recording.TotalCs(), 100);  // five keys typed one after another take a while
  for (int n = 1; n <= 5; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", n);
    frontend::Image expected;
    ASSERT_TRUE(frontend::ReadPng(dir.path() / name, expected, &error)) << error;
    const frontend::Image scaled = harness::ScaleNearest(expected, 720, 540);
    EXPECT_TRUE(std::any_of(
        recording.frames.begin(), recording.frames.end(),
        [&](const harness::GifFrame& frame) { return ShowsAlmostExactly(frame.picture, scaled); }))
        << "key wait " << n << " is in no frame of the recording";
  }
}

// With no window manager to make it so (Xvfb alone), --fullscreen still fills the screen,
// and the picture is drawn for the screen's size; a second Ctrl-C ends the run.
TEST(XvfbWindow, FullscreenFillsTheScreenWithoutAWindowManager) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  const std::string missing = harness::MissingXTools();
  ASSERT_TRUE(missing.empty()) << missing << " not installed (scripts/setup installs them)";
  harness::TempDir dir;
  const auto headless = harness::RunProgram(
      "quandrelle", {"--display=headless", "--snapshot", dir.path().string()}, issue.string());
  ASSERT_EQ(headless.status, 120) << headless.err;
  frontend::Image expected;
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "0001.png", expected));

  harness::XDisplay x(1280, 1024);
  ASSERT_FALSE(x.Name().empty()) << "Xvfb did not start";
  std::vector<std::string> env = x.Environment();
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  harness::Background reader(
      {std::string(QDR_BINARY_DIR) + "/quandrelle", "--display=sdl", "--fullscreen"}, env,
      issue.string());
  std::optional<harness::ScreenRect> window;
  for (int attempt = 0; attempt < 100; ++attempt) {
    window = x.FindWindow("quandrelle", 30000);
    if (!window || window->width == 1280) break;
    std::this_thread::sleep_for(50ms);
  }
  ASSERT_TRUE(window) << "no window of the reader on " << x.Name();
  EXPECT_EQ(window->x, 0);
  EXPECT_EQ(window->y, 0);
  EXPECT_EQ(window->width, 1280);
  EXPECT_EQ(window->height, 1024);
  // The opening scene in two whole steps: 1280x960, in the middle of the screen.
  harness::PictureMatch match;
  for (int attempt = 0; attempt < 100 && match.agreement < 0.95; ++attempt) {
    std::this_thread::sleep_for(100ms);
    if (const auto shot = x.Shot())
      match = harness::FindPicture(*shot, {0, 0, 1280, 1024}, expected);
  }
  EXPECT_GE(match.agreement, 0.95);
  EXPECT_NEAR(match.x, 0, 1);
  EXPECT_NEAR(match.y, 32, 1);
  EXPECT_NEAR(match.width, 1280, 1);
  EXPECT_NEAR(match.height, 960, 1);

  ASSERT_TRUE(x.Focus("quandrelle"));
  EXPECT_TRUE(x.Xdotool({"key", "ctrl+c"}));
  EXPECT_TRUE(x.Xdotool({"key", "ctrl+c"}));
  EXPECT_EQ(reader.Wait(10s), std::optional<int>(130));
}

}  // namespace
