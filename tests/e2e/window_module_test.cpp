// The window frontend is a module: a run without a window never loads SDL.
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/process.h"
#include "harness/session.h"

namespace {

TEST(WindowModule, AHeadlessRunDoesNotLoadSdl) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  // The dynamic loader names every library it maps.
  setenv("LD_DEBUG", "files", 1);
  const auto run =
      harness::RunProgram("quandrelle", {"--display=headless", "--keys", ""}, issue.string());
  unsetenv("LD_DEBUG");
  EXPECT_EQ(run.status, 120);  // the run reached its first key wait
  EXPECT_NE(run.err.find("libpng"), std::string::npos) << "the loader's report is there";
  EXPECT_EQ(run.err.find("SDL"), std::string::npos) << run.err.substr(0, 2000);
  EXPECT_EQ(run.err.find("quandrelle-sdl"), std::string::npos);
}

}  // namespace

namespace {

TEST(DisplayChoice, TheTerminalDisplayWantsATerminal) {
  harness::TempDir dir;
  const auto run = harness::RunProgram("quandrelle", {"--display=terminal"}, dir.path().string());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "quandrelle: --display=terminal needs a terminal on standard input and output\n");
}

TEST(DisplayChoice, WithoutADisplayOrATerminalNothingRuns) {
  harness::TempDir dir;
  const auto run = harness::RunProgram("quandrelle", {}, dir.path().string());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no display found"), std::string::npos) << run.err;
}

}  // namespace
