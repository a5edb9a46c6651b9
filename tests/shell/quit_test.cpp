// The quit question on the text screen and over a scene, and the way out after a yes.
#include <gtest/gtest.h>

#include "menu_session.h"

namespace {

using namespace menutest;

// 35 characters long, which fills columns 24 to 58 of the bottom row. The substr lengths and
// column loops below depend on that length.
const char* const Prompt = "Press any key to quit Quandrelle...";

// Starts each test in the main menu, with `start` as the picture that every "no" has to bring
// back.
class Quit : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(harness::SampleIssueDir().empty())
        << "the default build lays out the sample issue";
    ASSERT_TRUE(session.RunUntilKeyWait());
    start = Look();
  }
  const int interface = GetParam();
  harness::Session session{InInterface(GetParam())};
  Picture start;
};

TEST_P(Quit, NoAnswersPutTheScreenBackAndIgnoreOtherKeys) {
  // The two boxes differ: on the text screen Enter and Esc count as a no as well, while over a
  // scene only the letter does. Enter and Esc therefore stand among the ignored keys there.
  const std::vector<uint16_t> no = IsRip(interface)
                                       ? std::vector<uint16_t>{KeyN, Key_n}
                                       : std::vector<uint16_t>{KeyN, Key_n, KeyEnter, KeyEsc};
  const std::vector<uint16_t> ignored =
      IsRip(interface) ? std::vector<uint16_t>{KeyEnter, KeyEsc, KeySpace, KeyF1, KeyF2, KeyUp}
                       : std::vector<uint16_t>{KeySpace, KeyF1, KeyF2, KeyUp, KeyV};
  // Measured before the first box opens. Each round must come back to this number, so whatever a
  // box takes to keep the screen under it has to be given back.
  const uint32_t heapBefore = machine::heap::MemAvail();
  for (uint16_t answer : no) {
    ASSERT_TRUE(session.Press(KeyEsc));
    ASSERT_TRUE(QuitBoxShown(interface));
    const Picture asked = Look();
    for (uint16_t key : ignored) {
      ASSERT_TRUE(session.Press(key));
      EXPECT_EQ(Look(), asked) << std::hex << key;
    }
    ASSERT_TRUE(session.Press(answer));
    EXPECT_EQ(Look(), start) << std::hex << answer;  // shadow cells included
    EXPECT_EQ(machine::heap::MemAvail(), heapBefore);
    if (!IsRip(interface)) {
      // The text box shows the cursor, so closing it has to set the hidden bit again.
      EXPECT_EQ(video::Current().cursorShape & 0x2000, 0x2000);
    }
  }
}

TEST_P(Quit, TextBoxIsDrawnCellForCellWithItsShadowAndCursor) {
  if (IsRip(interface)) return;  // the scene's box is drawn, see above
  ASSERT_TRUE(session.Press(KeyEsc));
  // The string counts from 0, so index 27 is column 28. The 14 characters end at column 41 with
  // the preset answer N.
  EXPECT_EQ(session.Row(13).substr(27, 14), "Quit to DOS? N");
  for (int column = 28; column <= 41; ++column) EXPECT_EQ(session.Attr(13, column), 0x7F);
  // The shadow under the box changes only attributes. The menu's own characters must still be
  // there, hence the comparison with `start`.
  for (int column = 28; column <= 44; ++column) {
    EXPECT_EQ(session.Attr(15, column), 0x07) << column;
    EXPECT_EQ(session.Char(15, column), start.text[(14 * 80 + column - 1) * 2]) << column;
  }
  // The shadow's right side is column 44, one past the box's edge in column 43.
  EXPECT_EQ(session.Attr(13, 44), 0x07);
  EXPECT_EQ(session.Attr(14, 44), 0x07);
  EXPECT_EQ(session.Char(13, 44), start.text[(12 * 80 + 43) * 2]);
  EXPECT_EQ(session.Attr(15, 27), start.text[(14 * 80 + 26) * 2 + 1]);  // left of the shadow
  EXPECT_EQ(session.Char(12, 26), 219);
  EXPECT_EQ(session.Attr(14, 43), 0x08);
  EXPECT_EQ(video::Current().cursorShape, 0x0607);
  // Cursor positions count from 0: row 12 and column 40 are the cell of the N, at row 13, column
  // 41.
  EXPECT_EQ(video::Current().cursorRow, 12);
  EXPECT_EQ(video::Current().cursorColumn, 40);
}

// Has no session of its own, because these tests run the program to its end and need a new one for
// every run.
class Leaving : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(harness::SampleIssueDir().empty())
        << "the default build lays out the sample issue";
  }
  const int interface = GetParam();
};

TEST_P(Leaving, YesFromEscOrExitLeavesThroughTheExitScreen) {
  // Both ways to the question, by Esc and by Enter on the exit category. The answer changes with
  // them, so Y and y are each tried once.
  for (bool fromExit : {false, true}) {
    harness::Session run(InInterface(interface));
    ASSERT_TRUE(run.RunUntilKeyWait());
    if (fromExit) {
      ASSERT_TRUE(run.Press(KeyLeft));
      ASSERT_TRUE(run.Press(KeyEnter));
    } else {
      ASSERT_TRUE(run.Press(KeyEsc));
    }
    ASSERT_TRUE(run.Press(fromExit ? KeyY : Key_y));
    // The prompt waits on the exit screen, in the colours the chooser left with.
    EXPECT_EQ(video::Mode(), video::ModeText);
    EXPECT_TRUE(ui::TextModeActive);
    // 24 * 160 bytes are the first 24 rows. Row 25 is left out because the prompt stands in it.
    EXPECT_EQ(std::memcmp(video::TextMemory(), ExitScreen, 24 * 160), 0);
    EXPECT_EQ(run.Row(25).substr(23, 35), Prompt);  // columns 24 to 58
    for (int column = 24; column <= 58; ++column) EXPECT_EQ(run.Attr(25, column), 0x0F);
    // SetUpInterface saved this palette before any scene was drawn. The next line checks that it
    // is the text mode's default, so a scene's colours can't have slipped into the saved copy.
    EXPECT_EQ(video::Current().dac, shell::SavedPalette);
    EXPECT_EQ(video::Current().dac, video::DefaultDac(video::ModeText));
    Shot(run, "exit-" + std::to_string(interface));
    // Any key ends the program; the prompt is gone, the cursor shown at column 1, row 25.
    EXPECT_FALSE(run.Press(KeyF1));
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.Row(25).substr(23, 35), std::string(35, ' '));
    // Attribute 0 is black on black. Column 23, just left of the prompt, must still have the exit
    // screen's own attribute.
    for (int column = 24; column <= 58; ++column) EXPECT_EQ(run.Attr(25, column), 0x00);
    EXPECT_EQ(run.Attr(25, 23), ExitScreen[(24 * 80 + 22) * 2 + 1]);
    EXPECT_EQ(video::Current().cursorShape, 0x0607);
    EXPECT_EQ(video::Current().cursorRow, 24);
    EXPECT_EQ(video::Current().cursorColumn, 0);
    EXPECT_EQ(run.Stdout(), "");
  }
}

TEST_P(Leaving, TheExitFadesWithoutAFlashOfUnfadedColours) {
  // Esc opens the box, Y answers it and Space ends the prompt.
  const WatchedRun run = RunWatched(MenusIn(interface), {KeyEsc, KeyY, KeySpace});
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.framesAtKey.size(), 3u);
  // The brightness of the unfaded text palette, which the fade has to reach again at its end.
  const int full = [] {
    int sum = 0;
    for (uint8_t component : video::DefaultDac(video::ModeText)) sum += component;
    return sum;
  }();
  // From the yes to the prompt: darker frame by frame to black, then brighter frame by
  // frame, and only the exit screen is ever shown with any colour after the black.
  const size_t from = run.framesAtKey[1], to = run.framesAtKey[2];
  size_t darkest = from;
  for (size_t k = from; k < to; ++k) {
    // The strict comparison keeps the first of several equally dark frames, so any further black
    // frames fall into the brightening half.
    if (run.frames[k].dacSum < run.frames[darkest].dacSum) darkest = k;
  }
  EXPECT_EQ(run.frames[darkest].dacSum, 0);
  for (size_t k = from + 1; k <= darkest; ++k) {
    EXPECT_LE(run.frames[k].dacSum, run.frames[k - 1].dacSum) << k;
  }
  bool seenExitScreen = false;
  for (size_t k = darkest + 1; k < to; ++k) {
    EXPECT_GE(run.frames[k].dacSum, run.frames[k - 1].dacSum) << k;
    // While all colours are black the page may still change unseen. From the first frame with any
    // colour, it has to be the exit screen.
    if (run.frames[k].dacSum > 0) {
      EXPECT_TRUE(run.frames[k].exitScreen) << k;
      seenExitScreen = true;
    }
  }
  EXPECT_TRUE(seenExitScreen);
  EXPECT_EQ(run.frames[to - 1].dacSum, full);
}

INSTANTIATE_TEST_SUITE_P(EachInterface, Quit, ::testing::Range(1, 6));
INSTANTIATE_TEST_SUITE_P(EachInterface, Leaving, ::testing::Range(1, 6));

}  // namespace
