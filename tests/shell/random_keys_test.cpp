// Property: a hundred random keys in the menus of any interface never crash, never lose
// heap, keep the display state rules, and end where the program may be.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "machine/exec.h"
#include "menu_session.h"

namespace {

using namespace menutest;

// Mostly the keys the menus act on, some they ignore, and now and then a yes.
std::vector<uint16_t> PickKeys(std::mt19937& random, int count) {
  static const uint16_t Pool[] = {KeyUp,    KeyDown,  KeyLeft, KeyRight, KeyEnter, KeyEnter,
                                  KeyEnter, KeyEsc,   KeyEsc,  KeyF1,    KeyF2,    KeyN,
                                  Key_n,    KeySpace, KeyHome, KeyPgDn,  KeyF3,    KeyV};
  std::uniform_int_distribution<size_t> pick(0, std::size(Pool) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<uint16_t> keys;
  for (int k = 0; k < count; ++k) {
    const int roll = percent(random);
    keys.push_back(roll == 0 ? KeyY : roll == 1 ? Key_y : Pool[pick(random)]);
  }
  return keys;
}

struct Outcome {
  int exitCode = -1;
  std::vector<std::string> broken;  // rules seen broken at a key wait
  uint32_t heapAtStart = 0, heapAtEnd = 0;
  bool endedOnExitScreen = false;
  std::vector<int> litAtEnd;
  int categoryAtEnd = 0;
};

// Runs the keys, then n, Esc, n, Esc, n: from any state the menus can be in, that closes
// help, a box of the article viewer, the viewer, a popup or the quit box and comes back to
// the main menu (or ends at the exit prompt).
Outcome RunKeys(int interface, std::vector<uint16_t> keys) {
  keys.insert(keys.end(), {Key_n, KeyEsc, Key_n, KeyEsc, Key_n});
  Outcome outcome;
  size_t next = 0;
  // A copy of the issue: a y in the viewer's save question writes an article file.
  harness::TempDir issue;
  for (const auto& entry : std::filesystem::directory_iterator(harness::SampleIssueDir()))
    std::filesystem::copy_file(entry.path(), issue.path() / entry.path().filename());
  machine::Config config;
  config.directory = issue.path();
  machine::Host host;
  host.keyWait = [&] {
    if (machine::dos::ExecDepth() > 0) {  // the picture viewer runs: its screen, its key
      if (next >= keys.size()) machine::StopRun(120);
      machine::keyboard::Inject(keys[next++]);
      return;
    }
    const bool onText = video::Mode() == video::ModeText;
    if (onText != ui::TextModeActive) outcome.broken.push_back("flag and screen disagree");
    if (!IsRip(interface) && !ui::TextModeActive)
      outcome.broken.push_back("text interface in graphics");
    if (ui::CurrentInterface != interface) outcome.broken.push_back("interface changed");
    if (next == 0) outcome.heapAtStart = machine::heap::MemAvail();
    const bool exitPrompt = ShowsImage(ExitScreen) ||
                            (onText && std::memcmp(video::TextMemory(), ExitScreen, 24 * 160) == 0);
    if (exitPrompt || next == keys.size()) {
      outcome.heapAtEnd = machine::heap::MemAvail();
      outcome.litAtEnd = LitLabels(interface);
      outcome.categoryAtEnd = shell::CurrentCategory;
    }
    if (next >= keys.size()) machine::StopRun(120);
    machine::keyboard::Inject(keys[next++]);
  };
  outcome.exitCode = machine::Run(config, host, MenusIn(interface));
  if (outcome.exitCode == 0) {
    outcome.endedOnExitScreen = std::memcmp(video::TextMemory(), ExitScreen, 24 * 160) == 0 &&
                                video::Current().cursorRow == 24 &&
                                video::Current().cursorColumn == 0;
  }
  return outcome;
}

class RandomKeys : public ::testing::TestWithParam<int> {};

TEST_P(RandomKeys, AHundredKeysKeepTheRulesAndLoseNoHeap) {
  ASSERT_FALSE(harness::SampleIssueDir().empty()) << "the default build lays out the sample issue";
  const int interface = GetParam();
  int quits = 0;
  for (uint32_t seed = 0; seed < 20; ++seed) {
    std::mt19937 random(seed * 7919 + interface);
    const Outcome outcome = RunKeys(interface, PickKeys(random, 100));
    SCOPED_TRACE("interface " + std::to_string(interface) + " seed " + std::to_string(seed));
    EXPECT_EQ(outcome.broken, std::vector<std::string>{});
    ASSERT_TRUE(outcome.exitCode == 0 || outcome.exitCode == 120) << outcome.exitCode;
    EXPECT_EQ(outcome.heapAtEnd, outcome.heapAtStart);
    if (outcome.exitCode == 0) {
      EXPECT_TRUE(outcome.endedOnExitScreen);
      ++quits;
    } else {
      // Back in the main menu, its one label lit.
      EXPECT_EQ(outcome.litAtEnd, std::vector<int>{outcome.categoryAtEnd});
    }
  }
  EXPECT_GT(quits, 0);
  EXPECT_LT(quits, 20);
}

INSTANTIATE_TEST_SUITE_P(EachInterface, RandomKeys, ::testing::Range(1, 6));

}  // namespace
