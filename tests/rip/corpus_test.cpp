// Every real scene of the shared corpus is drawn to its end, and agrees with the period
// terminal's screenshot of it at least as well as it did when its floor was last raised.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/png.h"
#include "harness/rip_corpus.h"
#include "machine/host/files.h"
#include "qdr-rip/compare.h"
#include "qdr-rip/render.h"
#include "scene_run.h"

namespace {

const std::filesystem::path& Corpus = harness::RipCorpus;

TEST(RipCorpus, EverySceneRendersToItsEnd) {
  QDR_NEED_RIP_CORPUS();
  std::error_code ec;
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
    {"11FV", 0.27, 98.85},      {"ACOMA", 98.42, 99.99},    {"BAKER", 99.11, 99.99},
    {"BILL", 77.55, 99.32},     {"BULLETIN", 82.60, 96.15}, {"CAPITOL", 99.73, 99.99},
    {"CAVE2", 94.00, 99.98},    {"DOORS", 81.70, 98.83},    {"DRAGON02", 52.36, 99.57},
    {"FIERO", 91.89, 99.99},    {"FINISHLN", 99.89, 99.89}, {"FRACTMTN", 99.02, 99.02},
    {"GARFIELD", 95.71, 99.39}, {"GHOST", 99.94, 99.94},    {"HELLO2", 93.30, 98.69},
    {"HOUND", 98.21, 99.54},    {"JDRAW", 14.16, 99.96},    {"LEAVES", 9.41, 99.00},
    {"MAIN5", 81.34, 97.19},    {"MOTION", 99.71, 99.99},   {"NEWMOUNT", 99.91, 99.96},
    {"NOSHIT", 84.61, 99.96},   {"OPUS", 98.97, 99.99},     {"PERSEID", 98.97, 98.97},
    {"PLANE", 98.99, 99.99},    {"POSADA", 1.41, 99.55},    {"PRELOG", 89.07, 99.66},
    {"QUESTION", 96.68, 99.17}, {"SBBS2", 99.24, 99.24},    {"SKATE", 97.89, 99.40},
    {"SPRING", 97.88, 99.37},   {"STEREO2", 51.31, 98.49},  {"SURFER1", 98.23, 99.86},
    {"TWEED_AD", 95.31, 97.53}, {"VAL94", 93.20, 99.44},    {"WW02", 79.00, 99.64},
    {"ZIGPARTY", 28.26, 99.80},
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
  QDR_NEED_RIP_CORPUS();
  std::error_code ec;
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
