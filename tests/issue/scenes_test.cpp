// The issue's RIP scenes leave room for what the menus draw over them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "rip/scene_run.h"

namespace {

std::string Scene(const std::string& name) {
  std::ifstream in(std::string(QDR_SOURCE_DIR) + "/issue/scenes/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The share of pixels of the rectangle in colour 0.
double BlackShare(const riptest::Screen& screen, int x1, int y1, int x2, int y2) {
  int black = 0, all = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x, ++all) black += screen[y * 640 + x] == 0;
  }
  return static_cast<double>(black) / all;
}

TEST(IssueScenes, InterfaceFourLeavesTheRightHalfForLabelsAndPopup) {
  riptest::SceneOptions options;
  options.bezierDetail = 33;  // as the menus draw it
  const auto run = riptest::RunScene(Scene("qdr5.rip"), options);
  ASSERT_EQ(run.exitCode, 0);
  // The labels (x 400.., y 100..240) and the popup (280,90)-(600,331) stand on black.
  EXPECT_GT(BlackShare(run.screen, 285, 95, 595, 326), 0.97);
  EXPECT_LT(BlackShare(run.screen, 0, 0, 639, 349), 0.8) << "the scene draws something";
}

TEST(IssueScenes, InterfaceFiveLeavesTheBottomBandForLabels) {
  const auto run = riptest::RunScene(Scene("qdr6.rip"));
  ASSERT_EQ(run.exitCode, 0);
  // Labels at y 307 and 325, 16 pixels high plus their shadow.
  EXPECT_GT(BlackShare(run.screen, 0, 305, 639, 345), 0.99);
  EXPECT_LT(BlackShare(run.screen, 0, 0, 639, 300), 0.8);
}

TEST(IssueScenes, TheOpeningSceneFillsTheScreenAndEnds) {
  riptest::SceneOptions options;
  options.interactive = true;
  const auto run = riptest::RunScene(Scene("qdr4.rip"), options);
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.keyWaits, 1);  // the one key after the picture
  EXPECT_EQ(run.videoMode, 3);
}

}  // namespace
