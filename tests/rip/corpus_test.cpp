// Every real scene of the shared corpus is drawn to its end, and agrees with the period
// terminal's screenshot of it at least as well as it did when its floor was last raised.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/png.h"
#include "machine/host/files.h"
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
    {"11FV", 0.27, 95.67},      {"ACOMA", 98.33, 99.90},    {"BAKER", 98.94, 99.83},
    {"BILL", 77.47, 98.13},     {"BULLETIN", 82.51, 92.67}, {"CAPITOL", 99.73, 99.99},
    {"CAVE2", 93.97, 99.73},    {"DOORS", 81.67, 97.68},    {"DRAGON02", 51.56, 98.81},
    {"FIERO", 91.89, 99.32},    {"FINISHLN", 99.88, 99.88}, {"FRACTMTN", 98.46, 98.46},
    {"GARFIELD", 95.28, 98.93}, {"GHOST", 99.91, 99.91},    {"HELLO2", 88.11, 93.38},
    {"HOUND", 96.82, 98.15},    {"JDRAW", 14.14, 99.88},    {"LEAVES", 9.37, 97.53},
    {"MAIN5", 79.07, 93.18},    {"MOTION", 99.71, 99.99},   {"NEWMOUNT", 99.89, 99.93},
    {"NOSHIT", 84.58, 99.93},   {"OPUS", 98.94, 99.95},     {"PERSEID", 98.94, 98.99},
    {"PLANE", 98.99, 99.99},    {"POSADA", 1.40, 98.51},    {"PRELOG", 89.08, 99.51},
    {"QUESTION", 96.65, 98.63}, {"SBBS2", 97.71, 97.71},    {"SKATE", 97.67, 99.17},
    {"SPRING", 97.70, 99.19},   {"STEREO2", 42.89, 83.00},  {"SURFER1", 98.11, 99.72},
    {"TWEED_AD", 92.20, 93.92}, {"VAL94", 93.14, 98.81},    {"WW02", 78.66, 99.00},
    {"ZIGPARTY", 28.23, 99.45},
};

double Agreement(const std::string& scene, bool full) {
  frontend::Image ours, shot;
  std::string error;
  EXPECT_TRUE(frontend::ReadPng(Corpus / (scene + ".png"), shot, &error)) << scene << error;
  qdrrip::RenderOptions options;
  options.full = full;
  const machine::Loaded<std::string> text = machine::host::ReadInput(Corpus / (scene + ".RIP"));
  EXPECT_TRUE(text) << scene << " " << text.error;
  const qdrrip::RenderResult result = qdrrip::RenderScene(*text, options, ours);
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
