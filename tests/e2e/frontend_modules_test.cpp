// The window and the terminal frontends are modules: a run loads the one it shows and
// nothing of the other, and a headless run neither.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "harness/process.h"
#include "harness/pty_peer.h"
#include "harness/session.h"

namespace {

// What the terminal's libraries and the window's are called in the loader's report.
const char* const TerminalLibraries[] = {"quandrelle-terminal", "libtermkey", "libsixel",
                                         "libtinfo", "libunibilium"};
const char* const WindowLibraries[] = {"quandrelle-sdl", "SDL"};

TEST(FrontendModules, AHeadlessRunLoadsNeither) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  // The dynamic loader names every library it maps.
  setenv("LD_DEBUG", "files", 1);
  const auto run =
      harness::RunProgram("quandrelle", {"--display=headless", "--keys", ""}, issue.string());
  unsetenv("LD_DEBUG");
  EXPECT_EQ(run.status, 120);  // the run reached its first key wait
  EXPECT_NE(run.err.find("libpng"), std::string::npos) << "the loader's report is there";
  for (const char* name : TerminalLibraries)
    EXPECT_EQ(run.err.find(name), std::string::npos) << name << "\n" << run.err.substr(0, 2000);
  for (const char* name : WindowLibraries)
    EXPECT_EQ(run.err.find(name), std::string::npos) << name << "\n" << run.err.substr(0, 2000);
}

TEST(FrontendModules, ATerminalRunLoadsTheTerminalsAndNotTheWindows) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  harness::TempDir dir;
  harness::PtyPeer pty(30, 100);
  const std::string report = (dir.path() / "loader").string();
  const pid_t pid = pty.Spawn("quandrelle", {"--display=terminal"}, issue.string(),
                              {"TERM=xterm-256color", "PATH=/usr/bin:/bin",
                               "DISPLAY=", "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + report});
  ASSERT_GT(pid, 0);
  // The opening picture in half blocks fills the middle of the screen.
  EXPECT_TRUE(pty.WaitFor([](const harness::VtermPeer& peer) {
    int shown = 0;
    for (int column = 10; column < 90; ++column) shown += peer.Cell(15, column).bg != 0;
    return peer.altScreen && shown > 20;
  }));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(report + "." + std::to_string(pid));
  const std::string loaded((std::istreambuf_iterator<char>(in)), {});
  ASSERT_NE(loaded.find("libpng"), std::string::npos) << "the loader's report is there";
  for (const char* name : TerminalLibraries) {
    if (std::string_view(name) == "libunibilium") continue;  // only where libtermkey uses it
    EXPECT_NE(loaded.find(name), std::string::npos) << name;
  }
  for (const char* name : WindowLibraries)
    EXPECT_EQ(loaded.find(name), std::string::npos) << name << "\n" << loaded.substr(0, 2000);
}

// A launcher without its modules beside it (nor an installation's library folder) says so.
TEST(FrontendModules, AMissingModuleIsNamed) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the sample issue was not built";
  harness::TempDir dir;
  std::filesystem::create_directories(dir.path() / "bin");
  std::filesystem::copy_file(std::filesystem::path(QDR_BINARY_DIR) / "quandrelle",
                             dir.path() / "bin" / "quandrelle");
  harness::PtyPeer pty(30, 100);
  pty.Keep();
  // Spawn runs programs of the build folder: the copy is named from there.
  const auto copy = std::filesystem::relative(dir.path() / "bin" / "quandrelle", QDR_BINARY_DIR);
  const pid_t pid = pty.Spawn(copy.string(), {"--display=terminal"}, issue.string(),
                              {"TERM=xterm-256color", "PATH=/usr/bin:/bin"});
  ASSERT_GT(pid, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  pty.Settle();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_NE(pty.Kept().find("this installation has no terminal frontend (quandrelle-terminal.so)"),
            std::string::npos)
      << pty.Kept();
}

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
