// Every real scene of the shared corpus is drawn to its end, and agrees with the period
// terminal's screenshot of it at least as well as it did when its floor was last raised.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/png.h"
#include "qdr-rip/compare.h"
#include "qdr-rip/render.h"
#include "scene_run.h"

namespace {

const std::filesystem::path Corpus = QDR_SOURCE_DIR "/../shared/rip-corpus";

TEST(RipCorpus, EverySceneRendersToItsEnd) {
  std::error_code ec;
  if (!std::filesystem::is_directory(Corpus, ec)) GTEST_SKIP() << "no corpus at " << Corpus;
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Corpus, ec)) {
    if (entry.path().extension() != ".RIP") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    riptest::SceneRun run = riptest::RunScene(content.str());
    std::string name = entry.path().filename().string();
    EXPECT_EQ(run.exitCode, 0) << name;
    EXPECT_EQ(run.heapAfter, run.heapBefore) << name;
    EXPECT_GT(run.commands.size(), 10u) << name;
    EXPECT_LT(riptest::CountColour(run.screen, 0), 640 * 350) << name << " drew nothing";
    scenes++;
  }
  EXPECT_GT(scenes, 0);
}

// Per scene, the share of pixels (exact colours, in percent) that agree with its
// screenshot, as the reader draws it and as qdr-rip --full does. A floor only ever goes
// up: raise it when a change wins pixels, and a change that loses any is a regression.
struct Floor {
  const char* scene;
  double reader, full;
};
constexpr Floor Floors[] = {
    {"11FV", 0.26, 0.23},       {"ACOMA", 98.32, 99.89},    {"BAKER", 98.93, 99.82},
    {"BILL", 77.46, 97.18},     {"BULLETIN", 82.50, 91.57}, {"CAPITOL", 99.72, 99.99},
    {"CAVE2", 93.96, 99.72},    {"DOORS", 81.66, 96.88},    {"DRAGON02", 51.55, 98.24},
    {"FIERO", 91.88, 99.02},    {"FINISHLN", 99.87, 99.87}, {"FRACTMTN", 98.45, 98.45},
    {"GARFIELD", 95.27, 98.57}, {"GHOST", 99.82, 99.82},    {"HELLO2", 88.11, 93.09},
    {"HOUND", 96.81, 98.14},    {"JDRAW", 14.13, 99.87},    {"LEAVES", 9.36, 9.04},
    {"MAIN5", 79.06, 91.72},    {"MOTION", 99.70, 99.99},   {"NEWMOUNT", 99.88, 99.93},
    {"NOSHIT", 84.57, 99.92},   {"OPUS", 98.93, 99.95},     {"PERSEID", 98.93, 98.93},
    {"PLANE", 98.98, 99.99},    {"POSADA", 1.39, 1.21},     {"PRELOG", 89.07, 98.91},
    {"QUESTION", 96.64, 98.57}, {"SBBS2", 97.70, 97.70},    {"SKATE", 97.66, 99.16},
    {"SPRING", 97.69, 99.18},   {"STEREO2", 42.88, 43.08},  {"SURFER1", 98.10, 99.71},
    {"TWEED_AD", 92.19, 93.91}, {"VAL94", 93.14, 98.80},    {"WW02", 78.65, 98.99},
    {"ZIGPARTY", 28.22, 99.44},
};

double Agreement(const std::string& scene, bool full) {
  frontend::Image ours, shot;
  std::string error;
  EXPECT_TRUE(frontend::ReadPng(Corpus / (scene + ".png"), shot, &error)) << scene << error;
  qdrrip::RenderOptions options;
  options.full = full;
  const qdrrip::RenderResult result = qdrrip::RenderScene(Corpus / (scene + ".RIP"), options, ours);
  EXPECT_EQ(result.exitCode, 0) << scene;
  if (ours.pixels.size() != shot.pixels.size() || ours.pixels.empty()) {
    ADD_FAILURE() << scene << ": the rendering and the screenshot differ in size";
    return 0;
  }
  return qdrrip::Agreement(ours, shot, false, nullptr);
}

void ExpectFloors(bool full) {
  std::error_code ec;
  if (!std::filesystem::is_directory(Corpus, ec)) GTEST_SKIP() << "no corpus at " << Corpus;
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Corpus, ec))
    scenes += entry.path().extension() == ".RIP";
  EXPECT_EQ(scenes, static_cast<int>(std::size(Floors))) << "a scene without a floor";
  for (const Floor& floor : Floors)
    EXPECT_GE(Agreement(floor.scene, full), full ? floor.full : floor.reader) << floor.scene;
}

TEST(RipCorpus, AsTheReaderDrawsThemNoSceneFallsBelowItsFloor) {
  ExpectFloors(false);
}

TEST(RipCorpus, AsQdrRipFullDrawsThemNoSceneFallsBelowItsFloor) {
  ExpectFloors(true);
}

}  // namespace
