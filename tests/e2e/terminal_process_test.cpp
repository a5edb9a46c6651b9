// The real launcher in a pseudo-terminal read by libvterm: the terminal comes back whole on
// SIGTERM and SIGHUP, and around a suspend (Ctrl-Z) and resume.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "harness/pty_peer.h"
#include "harness/session.h"

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> Environment = {"TERM=xterm-256color", "COLORTERM=truecolor",
                                              "PATH=/usr/bin:/bin"};

bool Drawn(const harness::VtermPeer& peer) {
  // The opening picture in half blocks fills the middle of the screen.
  int shown = 0;
  // Samples 80 cells of row 15, halfway down the 30-row terminal. More than 20 must have a
  // non-zero background, so a few stray coloured cells do not pass for the picture.
  for (int column = 10; column < 90; ++column) shown += peer.Cell(15, column).bg != 0;
  return peer.altScreen && shown > 20;
}

void ExpectRestored(const harness::VtermPeer& peer) {
  EXPECT_FALSE(peer.altScreen);
  EXPECT_TRUE(peer.cursorVisible);
  EXPECT_TRUE(peer.PenIsDefault());
  // SetUp fed these seven characters before the launcher started, so finding them in the top row
  // shows that the earlier screen came back, not just a blank one.
  EXPECT_EQ(peer.Row(0).substr(0, 7), "$ start");
}

// waitpid with a limit; false when the child did not change state in time.
bool WaitChild(pid_t pid, int& status, int flags = 0) {
  for (int i = 0; i < 1000; ++i) {
    // WNOHANG keeps a poll from blocking, so 1000 polls 10 ms apart give up after about 10
    // seconds.
    const pid_t got = waitpid(pid, &status, flags | WNOHANG);
    if (got == pid) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class TerminalProcess : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(harness::SampleIssueDir().empty()) << "the sample issue was not built";
    pty_.Peer().Feed("$ start\r\n");
    pid_ = pty_.Spawn("quandrelle", {"--display=terminal"}, harness::SampleIssueDir().string(),
                      Environment);
    ASSERT_GT(pid_, 0);
  }
  void TearDown() override {
    int status;
    // Zero means the child has not ended, as when a failed assertion left the test early. SIGKILL
    // ends a stopped child too, and the blocking wait then reaps it.
    if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  harness::PtyPeer pty_{30, 100};
  pid_t pid_ = -1;
};

TEST_P(TerminalProcess, TheSignalEndsTheRunAndTheTerminalIsRestored) {
  ASSERT_TRUE(pty_.WaitFor(Drawn)) << pty_.Peer().Row(15);
  kill(pid_, GetParam());
  int status = 0;
  ASSERT_TRUE(WaitChild(pid_, status));
  // WaitChild has reaped the child, so TearDown must not signal a pid the system may reuse.
  pid_ = -1;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
  pty_.Settle();
  ExpectRestored(pty_.Peer());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalProcess, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Hup"; });

using TerminalSuspend = TerminalProcess;

TEST_F(TerminalSuspend, CtrlZGivesTheTerminalBackAndContinuingTakesItAgain) {
  ASSERT_TRUE(pty_.WaitFor(Drawn));
  pty_.Type("\x1a");  // Ctrl-Z
  int status = 0;
  // WUNTRACED makes waitpid report a stop as well as an end; pid_ stays set because the child
  // still exists.
  ASSERT_TRUE(WaitChild(pid_, status, WUNTRACED));
  EXPECT_TRUE(WIFSTOPPED(status));
  pty_.Settle();
  ExpectRestored(pty_.Peer());

  kill(pid_, SIGCONT);
  // Drawn requires the alternate screen, which ExpectRestored has just found left, so the picture
  // from before the stop cannot satisfy it.
  EXPECT_TRUE(pty_.WaitFor(Drawn)) << "the picture is drawn again";
  EXPECT_FALSE(pty_.Peer().cursorVisible);
  kill(pid_, SIGTERM);
  ASSERT_TRUE(WaitChild(pid_, status));
  pid_ = -1;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  pty_.Settle();
  ExpectRestored(pty_.Peer());
}

}  // namespace
