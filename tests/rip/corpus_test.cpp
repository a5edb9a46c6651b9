// Every real scene of the shared corpus is drawn to its end.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scene_run.h"

namespace {

TEST(RipCorpus, EverySceneRendersToItsEnd) {
  const std::filesystem::path corpus = QDR_SOURCE_DIR "/../shared/rip-corpus";
  std::error_code ec;
  if (!std::filesystem::is_directory(corpus, ec)) GTEST_SKIP() << "no corpus at " << corpus;
  int scenes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus, ec)) {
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

}  // namespace
