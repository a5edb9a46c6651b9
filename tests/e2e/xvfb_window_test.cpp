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
#include "harness/process.h"
#include "harness/session.h"

namespace {

using namespace std::chrono_literals;

uint32_t BigEndian(const std::string& bytes, size_t at) {
  return uint32_t{static_cast<uint8_t>(bytes[at])} << 24 |
         uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16 |
         uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// A 24/32-bit ZPixmap XWD file as an image; nullopt for anything else.
std::optional<frontend::Image> ReadXwd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() < 100) return std::nullopt;
  const uint32_t headerSize = BigEndian(bytes, 0), format = BigEndian(bytes, 8);
  const uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
  const uint32_t byteOrder = BigEndian(bytes, 28), bitsPerPixel = BigEndian(bytes, 44);
  const uint32_t bytesPerLine = BigEndian(bytes, 48), colours = BigEndian(bytes, 76);
  const size_t start = headerSize + size_t{colours} * 12;
  if (format != 2 || bitsPerPixel != 32 || byteOrder != 0 ||
      bytes.size() < start + size_t{bytesPerLine} * height)
    return std::nullopt;
  frontend::Image image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t at = start + size_t{y} * bytesPerLine + x * 4;
      image.pixels[size_t{y} * width + x] =
          0xFF000000u | uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 16 |
          uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 8 | static_cast<uint8_t>(bytes[at]);
    }
  }
  return image;
}

// The share of window pixels that show the headless picture within a small colour
// distance; the rest are blended row edges (350 lines shown as 480) and blink phases. The
// window shows the picture (720x400 text, 640x480 graphics) in whole steps, centred.
double Agreement(const frontend::Image& window, const frontend::Image& headless) {
  const int step =
      std::max(1, std::min(window.width / headless.width, window.height / headless.height));
  const int width = headless.width * step, height = headless.height * step;
  const int left = (window.width - width) / 2, top = (window.height - height) / 2;
  long same = 0, all = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t a = window.At(left + x, top + y);
      const uint32_t b = headless.At(x * headless.width / width, y * headless.height / height);
      int distance = 0;
      for (int shift : {0, 8, 16})
        distance += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
      same += distance <= 24;
      ++all;
    }
  }
  return static_cast<double>(same) / static_cast<double>(all);
}

TEST(XvfbWindow, TheWindowShowsWhatTheHeadlessRunShowsAndTakesKeys) {
  const auto issue = harness::SampleIssueDir();
#ifndef QDR_HAVE_SDL
  GTEST_SKIP() << "this build has no window frontend";
#endif
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QDR_BINARY_DIR) / "quandrelle-sdl.so"))
      << "the window module was not built";
  for (const char* tool : {"Xvfb", "xwd", "xdotool"}) {
    if (!harness::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  harness::TempDir dir;
  const auto headless =
      harness::RunProgram("quandrelle",
                          {"--display=headless", "--keys", "Space,Enter,Esc,y,Space", "--snapshot",
                           dir.path().string()},
                          issue.string());
  ASSERT_EQ(headless.status, 0) << headless.err;

  // The server picks a free display and names it on the pipe.
  int names[2];
  ASSERT_EQ(pipe(names), 0);
  harness::Background server(
      {"Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"}, {}, ".",
      names[1]);
  close(names[1]);
  char number[16] = {};
  ssize_t got = read(names[0], number, sizeof number - 1);
  close(names[0]);
  ASSERT_GT(got, 0) << "Xvfb did not start";
  std::string display = ":";
  display.append(number, std::strlen(number) - (number[got - 1] == '\n'));
  const std::vector<std::string> env = {
      "DISPLAY=" + display, "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ASAN_OPTIONS=detect_leaks=0"};

  // Recorded as it runs: the recording has each of these pictures too.
  const std::string gif = (dir.path() / "window.gif").string();
  harness::Background reader(
      {std::string(QDR_BINARY_DIR) + "/quandrelle", "--display=sdl", "--record", gif}, env,
      issue.string());
  // The window first (a loaded machine may take a while to open it), then its pictures.
  ASSERT_EQ(harness::RunTool({"xdotool", "search", "--sync", "--name", "^Quandrelle$"}, env, 30s),
            0)
      << "no window named Quandrelle on " << display;
  const std::string shot = (dir.path() / "window.xwd").string();
  // The opening scene, the chooser, the first menu, the quit question, the exit screen: each
  // as the headless run had it at the same key wait, each key through the X server.
  const char* keys[] = {"space", "Return", "Escape", "y", "space"};
  for (int n = 0; n < 5; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", n + 1);
    frontend::Image expected;
    std::string error;
    ASSERT_TRUE(frontend::ReadPng(dir.path() / name, expected, &error)) << error;
    // Text is shown in exact steps (a popup over a menu changes 3% of it; blinking and the
    // cursor less); graphics rows are blended where 350 lines become 480.
    const double enough = expected.width == 720 ? 0.985 : 0.9;
    double best = 0;
    std::optional<frontend::Image> window;
    for (int attempt = 0; attempt < 100 && best < enough; ++attempt) {
      std::this_thread::sleep_for(100ms);
      if (harness::RunTool({"xwd", "-silent", "-name", "Quandrelle", "-out", shot}, env) != 0)
        continue;
      window = ReadXwd(shot);
      if (window) best = std::max(best, Agreement(*window, expected));
    }
    ASSERT_TRUE(window) << "no window named Quandrelle on " << display;
    EXPECT_GE(best, enough) << "key wait " << n + 1 << ": the window shows a different picture ("
                            << best << " alike)";
    EXPECT_EQ(harness::RunTool({"xdotool", "search", "--sync", "--name", "^Quandrelle$",
                                "windowfocus", "--sync", "key", keys[n]},
                               env),
              0);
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
    double best = 0;
    for (const harness::GifFrame& frame : recording.frames)
      best = std::max(best, Agreement(frame.picture, scaled));
    EXPECT_GE(best, 0.99) << "key wait " << n << " is in no frame of the recording";
  }
}

}  // namespace
