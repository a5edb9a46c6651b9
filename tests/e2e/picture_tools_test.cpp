// The picture tools as processes: qdr-rip render and qdr-screen write palette PNGs of what
// the monitor shows, and refuse an output name that is a planted link.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/png.h"
#include "harness/process.h"
#include "harness/session.h"

namespace {

using harness::RunProgram;

// Bit depth and colour type from the IHDR chunk.
std::pair<int, int> PngKind(const harness::TempDir& dir, const std::string& name) {
  const std::string bytes = dir.Read(name);
  if (bytes.size() < 26) return {-1, -1};
  return {static_cast<uint8_t>(bytes[24]), static_cast<uint8_t>(bytes[25])};
}

TEST(PictureTools, RipRenderWritesAPalettePicture) {
  harness::TempDir dir;
  dir.Write("BAR.RIP", "!|S010E|B00002B1E|#|#|#\r\n");  // a yellow bar at the top left
  const auto run = RunProgram("qdr-rip", {"render", "BAR.RIP", "-o", "out"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PngKind(dir, "out/BAR.png"), std::make_pair(4, 3));
  frontend::Image shot;
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "out/BAR.png", shot));
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 350);
  EXPECT_EQ(shot.At(10, 10), 0xFFFFFF55u);
  EXPECT_EQ(shot.At(300, 300), 0xFF000000u);
}

TEST(PictureTools, ScreenWritesAPalettePicture) {
  harness::TempDir dir;
  std::string screen;
  for (int i = 0; i < 2000; ++i) screen += i == 0 ? "\xDB\x1E" : " \x1E";  // yellow on blue
  dir.Write("s.bin", screen);
  const auto run = RunProgram("qdr-screen", {"s.bin", "-o", "s.png"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(PngKind(dir, "s.png"), std::make_pair(4, 3));
  frontend::Image shot;
  ASSERT_TRUE(frontend::ReadPng(dir.path() / "s.png", shot));
  EXPECT_EQ(shot.width, 720);
  EXPECT_EQ(shot.At(4, 8), 0xFFFFFF55u);    // the full block
  EXPECT_EQ(shot.At(100, 8), 0xFF0000AAu);  // a blank on blue
}

TEST(PictureTools, APlantedLinkIsNotWrittenThrough) {
  harness::TempDir dir;
  dir.Write("BAR.RIP", "!|S010E|B00002B1E|#|#|#\r\n");
  dir.Write("s.bin", std::string(4000, '\x07'));
  dir.Write("victim", "keep");
  std::filesystem::create_directory(dir.path() / "out");
  std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "out/BAR.png");
  std::filesystem::create_symlink(dir.path() / "victim", dir.path() / "s.png");
  const auto rip = RunProgram("qdr-rip", {"render", "BAR.RIP", "-o", "out"}, dir.path());
  EXPECT_EQ(rip.status, 2);  // an unusable file
  EXPECT_NE(rip.err.find("is a symbolic link"), std::string::npos) << rip.err;
  const auto screen = RunProgram("qdr-screen", {"s.bin", "-o", "s.png"}, dir.path());
  EXPECT_EQ(screen.status, 2);
  EXPECT_EQ(std::count(screen.err.begin(), screen.err.end(), '\n'), 1) << screen.err;
  EXPECT_NE(screen.err.find("is a symbolic link"), std::string::npos) << screen.err;
  EXPECT_EQ(dir.Read("victim"), "keep");
}

}  // namespace
