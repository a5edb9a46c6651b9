// The window frontend is a module: a run without a window never loads SDL.
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/process.h"
#include "harness/session.h"

namespace {

TEST(WindowModule, AHeadlessRunDoesNotLoadSdl) {
  const auto issue = harness::SampleIssueDir();
  if (issue.empty()) GTEST_SKIP() << "the sample issue has not been built";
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
