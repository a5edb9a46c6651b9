// The issue's RIP scenes leave room for what the menus draw over them.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rip/scene_run.h"

namespace {

std::string Scene(const std::string& name) {
  std::ifstream in(std::string(QDR_SOURCE_DIR) + "/issue/scenes/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a sample scene with `observer` watching each command as it is read.
void SceneDirectoryRun(const std::string& name, rip::SceneCommandObserver observer) {
  riptest::SceneDirectory directory;
  directory.Write("scene.rip", Scene(name));
  machine::Config config;
  config.directory = directory.path;
  machine::Host host;
  host.keyWait = [] { machine::keyboard::Inject(textscreen::KeyEnter); };
  machine::Run(config, host, [&] {
    rip::StartSceneServices();
    rip::CommandObserver = observer;
    rip::ShowRipScene("scene.rip", 100, false);
    rip::CommandObserver = nullptr;
  });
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

// Every text a scene writes stays on the screen and inside any frame it starts in (the
// panel of interface 4, the screen's own border): measured with the library's own fonts.
struct TextBox {
  std::string text;
  int x0, y0, x1, y1;
};
std::vector<TextBox>* Texts = nullptr;
std::vector<std::array<int, 4>>* Frames = nullptr;

void Measure(const rip::SceneCommand& c) {
  if (c.code == 'R') Frames->push_back({c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]});
  if (c.code != '@' && c.code != 'T') return;
  const int x = c.code == '@' ? c.numbers[0] : graphics::GetX();
  const int y = c.code == '@' ? c.numbers[1] : graphics::GetY();
  Texts->push_back(
      {c.text, x, y, x + graphics::TextWidth(c.text) - 1, y + graphics::TextHeight(c.text) - 1});
}

TEST(IssueScenes, EveryTextFitsOnTheScreenAndInsideItsFrame) {
  for (const char* name : {"qdr4.rip", "qdr5.rip", "qdr6.rip"}) {
    std::vector<TextBox> texts;
    std::vector<std::array<int, 4>> frames;
    Texts = &texts;
    Frames = &frames;
    SceneDirectoryRun(name, Measure);
    ASSERT_FALSE(texts.empty()) << name;
    for (const TextBox& t : texts) {
      EXPECT_TRUE(t.x0 >= 0 && t.y0 >= 0 && t.x1 <= 639 && t.y1 <= 349)
          << name << ": \"" << t.text << "\" spans " << t.x0 << ".." << t.x1;
      for (const auto& f : frames) {
        const bool startsInside = t.x0 > f[0] && t.x0 < f[2] && t.y0 > f[1] && t.y0 < f[3];
        if (!startsInside) continue;
        EXPECT_TRUE(t.x1 < f[2] && t.y1 < f[3])
            << name << ": \"" << t.text << "\" (" << t.x0 << ".." << t.x1 << ") crosses the frame "
            << f[0] << "," << f[1] << "-" << f[2] << "," << f[3];
      }
    }
  }
  Texts = nullptr;
  Frames = nullptr;
}

}  // namespace
