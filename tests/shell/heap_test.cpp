// What the menus do when the heap cannot hold a screen save: the text screen stops the
// program, the graphics screen beeps and goes on.
#include <gtest/gtest.h>

#include "harness/case_names.h"
#include "harness/process.h"
#include "menu_session.h"

namespace {

using namespace menutest;

// Expected in full on standard output, including the empty line that ends it.
const char* const FatalMessage = "Fatal error: Cannot allocate enough memory\r\n\r\n";

TEST(ShortHeap, TheReaderStopsWhenHelpCannotSaveTheScreen) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  // This one runs the real program in a process of its own. Its heap of 1 KB is far below the 4000
  // bytes that help needs to save the text screen.
  const auto run = harness::RunProgram("quandrelle", {"--display=headless", "--heap-kb", "1", "-C",
                                                      issue.string(), "--keys", "Space,Enter,F1"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, FatalMessage);
  EXPECT_EQ(run.err, "");  // every data file is there: nothing to add
}

// One heap size and the keys pressed with it. The flag says whether the last key ends the program.
struct TextCase {
  const char* what;
  uint32_t heapLeft;
  std::vector<uint16_t> keys;
  bool stops;
};

// Each case runs in all three text interfaces, with a new session for each so that no heap use
// carries over.
class ShortHeapOnText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShortHeapOnText, StopsOnlyWhenTheSaveDoesNotFit) {
  ASSERT_FALSE(harness::SampleIssueDir().empty());
  const TextCase& c = GetParam();
  for (int interface = 1; interface <= 3; ++interface) {
    harness::Session session(InInterface(interface, c.heapLeft));
    ASSERT_TRUE(session.RunUntilKeyWait());
    bool waiting = true;
    // Press tells whether the program came back to wait for a key, and only the last answer is
    // kept. With 3800 bytes the popup's 434 fit, so Enter passes and it is F1 that stops the
    // program.
    for (uint16_t key : c.keys) waiting = session.Press(key);
    EXPECT_EQ(!waiting, c.stops) << c.what << " in interface " << interface;
    if (c.stops) {
      EXPECT_EQ(session.ExitCode(), 1);
      EXPECT_EQ(session.Stdout(), FatalMessage);
      // The message also has to stand on the top row of the screen; 42 is its length without the
      // line ends.
      EXPECT_EQ(session.Row(1).substr(0, 42), "Fatal error: Cannot allocate enough memory");
    } else {
      EXPECT_EQ(session.Stdout(), "");
    }
  }
}

// The saves: the General popup 434 bytes, the quit box 210, help 4000.
INSTANTIATE_TEST_SUITE_P(Saves, ShortHeapOnText,
                         ::testing::Values(TextCase{"popup", 300, {KeyEnter}, true},
                                           TextCase{"popup", 600, {KeyEnter}, false},
                                           TextCase{"quit box", 100, {KeyEsc}, true},
                                           TextCase{"quit box", 300, {KeyEsc}, false},
                                           TextCase{"help", 3000, {KeyF1}, true},
                                           TextCase{
                                               "help from a popup", 3800, {KeyEnter, KeyF1}, true},
                                           TextCase{"help", 4200, {KeyF1}, false}),
                         [](const auto& info) {
                           // The heap size keeps the names apart, since popup and help each occur
                           // with more than one size.
                           return harness::Identifier(info.param.what) + "_" +
                                  std::to_string(info.param.heapLeft);
                         });

// The parameter is the number of the interface, 4 or 5.
class ShortHeapOnScene : public ::testing::TestWithParam<int> {};

// 2000 bytes hold neither the popup's pixels nor the quit panel's.
TEST_P(ShortHeapOnScene, PopupAndQuitBoxBeepOpenAndLeaveTheSceneAsItWas) {
  ASSERT_FALSE(harness::SampleIssueDir().empty());
  const int interface = GetParam();
  for (uint16_t opener : {KeyEnter, KeyEsc}) {
    harness::Session session(InInterface(interface, 2000));
    ASSERT_TRUE(session.RunUntilKeyWait());
    const Picture start = Look();
    // Taken with the menu waiting and no box open, as the level both later checks compare with.
    const uint32_t heapBefore = machine::heap::MemAvail();
    ASSERT_TRUE(session.Press(opener));
    if (opener == KeyEnter) {
      EXPECT_EQ(Px(280, 90), 15);  // the frame
      EXPECT_EQ(LitItems(interface, 1), std::vector<int>{1});
      Shot(session, "no-room-popup-" + std::to_string(interface));
    } else {
      EXPECT_TRUE(QuitBoxShown(interface));
    }
    // Nothing may stay allocated while the box is open: the failed save takes no memory.
    EXPECT_EQ(machine::heap::MemAvail(), heapBefore);
    // Esc closes the popup, and n declines the quit box.
    ASSERT_TRUE(session.Press(opener == KeyEnter ? KeyEsc : Key_n));
    EXPECT_EQ(Look(), start);  // scene and labels drawn again
    EXPECT_EQ(machine::heap::MemAvail(), heapBefore);
  }
}

TEST_P(ShortHeapOnScene, TheBeepIs100HzFor100Ms) {
  const int interface = GetParam();
  // 2000 bytes is the short heap. A value of 0 stands for the run with room enough, not for an
  // empty heap.
  for (uint32_t heapLeft : {2000u, 0u}) {
    const WatchedRun run =
        RunWatched(MenusIn(interface, heapLeft), {KeyEnter, KeyEsc, KeyEsc, Key_n});
    ASSERT_EQ(run.framesAtKey.size(), 4u);
    // Keys 0 and 2 are the ones that open a box; keys 1 and 3 close them and are not measured. The
    // frames counted for a key end where the next key arrives.
    for (size_t key = 0; key < 4; key += 2) {  // the popup opens, the quit box opens
      int beeping = 0, other = 0;
      for (size_t k = run.framesAtKey[key]; k < run.framesAtKey[key + 1]; ++k) {
        beeping += run.frames[k].speakerHz == 100;
        other += run.frames[k].speakerHz != 0 && run.frames[k].speakerHz != 100;
      }
      EXPECT_EQ(other, 0);
      // The tone sounds through a delay of 100 ms; with room enough there is neither.
      const uint64_t took = run.keyMicros[key + 1] - run.keyMicros[key];
      if (heapLeft != 0) {
        // One frame with the tone is enough here, as the length is checked by the clock: 95 to 110
        // ms around the nominal 100.
        EXPECT_GE(beeping, 1) << key;
        EXPECT_GE(took, 95000u) << key;
        EXPECT_LT(took, 110000u) << key;
      } else {
        EXPECT_EQ(beeping, 0) << key;
        EXPECT_LT(took, 10000u) << key;
      }
    }
    // The speaker must be silent again by the end of the run.
    EXPECT_EQ(run.frames.back().speakerHz, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(RipInterfaces, ShortHeapOnScene, ::testing::Values(4, 5),
                         harness::InterfaceName);

}  // namespace
