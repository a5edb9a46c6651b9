// Whole runs of the reader on the sample issue, driven the way a person would drive it.
#include "harness/session.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/video.h"
#include "shell/menu_tables.h"
#include "textscreen/screens.h"
#include "ui/state.h"

namespace {

harness::SessionOptions In(const std::filesystem::path& directory) {
  harness::SessionOptions options;
  options.directory = directory;
  return options;
}

TEST(Session, OpeningSceneOfTheSampleIssue) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  for (int run = 0; run < 2; ++run) {  // sessions follow one another in one process
    harness::Session session(In(issue));
    ASSERT_TRUE(session.RunUntilKeyWait());
    // The scene waits on the graphics screen, in the colours a mode set loads after the fade.
    const auto& video = session.Video();
    EXPECT_EQ(video.mode, machine::video::ModeEga);
    EXPECT_EQ(video.dac, machine::video::DefaultDac(machine::video::ModeEga));
    const frontend::Image screen = session.Screen();
    ASSERT_EQ(screen.width, 640);
    int black = 0;
    for (uint32_t pixel : screen.pixels) black += pixel == 0xFF000000u;
    EXPECT_LT(black, 640 * 350 / 2) << "the opening picture fills the screen";
    EXPECT_EQ(session.Stdout(), "");  // registrations and start-up are silent

    // A key: the picture stretches away and the screen is text again.
    EXPECT_TRUE(session.Press(0x3920));
    EXPECT_EQ(session.Video().mode, machine::video::ModeText);
    EXPECT_EQ(session.Video().crtc[9], 0x4F);
  }
}

// Through the opening scene and the chooser into interface 4, then F2 from its menu.
TEST(Session, F2FromARipInterfaceBringsTheChooserBackAtTheFirstInterface) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  constexpr uint16_t Space = 0x3920, Down = 0x5000, Enter = 0x1C0D, F2 = 0x3C00, Esc = 0x011B,
                     Y = 0x1559;
  harness::Session session(In(issue));
  for (uint16_t key : {Space, Down, Down, Down, Enter}) ASSERT_TRUE(session.Press(key));
  ASSERT_EQ(session.Video().mode, machine::video::ModeEga);
  ASSERT_FALSE(ui::TextModeActive);
  ASSERT_TRUE(session.Press(F2));
  EXPECT_EQ(session.Video().mode, machine::video::ModeText);
  EXPECT_TRUE(ui::TextModeActive);
  EXPECT_EQ(session.Video().cursorShape & 0x2000, 0x2000);
  EXPECT_EQ(session.Video().crtc[9] & 0x1F, 15);  // stretched open again
  // The chooser's own screen below the preview and the credit, interface 1's credit.
  EXPECT_EQ(std::memcmp(session.Video().text.data() + 10 * 160,
                        textscreen::ChooserScreen + 10 * 160, 15 * 160),
            0);
  EXPECT_EQ(session.Row(10).substr(2, 17), shell::InterfaceCredit[1]);
  // Enter takes interface 1; its menu starts at the first category, and the quit ends it.
  ASSERT_TRUE(session.Press(Enter));
  EXPECT_EQ(ui::CurrentInterface, 1);
  const shell::LabelPosition first = shell::LabelPos[1][1];
  EXPECT_EQ(session.Attr(first.rowOrY, first.columnOrX), shell::LabelColour[1].highlighted);
  ASSERT_TRUE(session.Press(Esc));
  ASSERT_TRUE(session.Press(Y));
  EXPECT_FALSE(session.Press(Space));
  EXPECT_EQ(session.ExitCode(), 0);
}

// Each interface through the chooser, its menu, and the quit into the exit screen in the
// colours the chooser left with.
class EachInterface : public ::testing::TestWithParam<int> {};

TEST_P(EachInterface, ChosenThenQuitThroughTheExitScreen) {
  const auto issue = harness::SampleIssueDir();
  ASSERT_FALSE(issue.empty()) << "the default build lays out the sample issue";
  const int interface = GetParam();
  constexpr uint16_t Space = 0x3920, Down = 0x5000, Enter = 0x1C0D, Esc = 0x011B, y = 0x1579;
  harness::Session session(In(issue));
  ASSERT_TRUE(session.Press(Space));
  for (int k = 1; k < interface; ++k) ASSERT_TRUE(session.Press(Down));
  ASSERT_TRUE(session.Press(Enter));
  EXPECT_EQ(ui::CurrentInterface, interface);
  EXPECT_EQ(ui::TextModeActive, interface <= 3);
  if (interface <= 3) {
    const shell::LabelPosition first = shell::LabelPos[interface][1];
    EXPECT_EQ(session.Attr(first.rowOrY, first.columnOrX),
              shell::LabelColour[interface].highlighted);
  }
  ASSERT_TRUE(session.Press(Esc));
  ASSERT_TRUE(session.Press(y));
  EXPECT_EQ(std::memcmp(session.Video().text.data(), textscreen::ExitScreen, 24 * 160), 0);
  EXPECT_EQ(session.Video().dac, machine::video::DefaultDac(machine::video::ModeText));
  EXPECT_EQ(session.Row(25).substr(23, 35), "Press any key to quit Quandrelle...");
  EXPECT_FALSE(session.Press(Space));
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(session.Stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Session, EachInterface, ::testing::Range(1, 6));

TEST(Session, MissingFilesEndBeforeAnyKey) {
  harness::TempDir dir;
  harness::Session session(In(dir.path()));
  EXPECT_FALSE(session.RunUntilKeyWait());
  EXPECT_EQ(session.ExitCode(), 0);
  EXPECT_EQ(session.Row(3).substr(0, 25), "files seem to be missing.");
  EXPECT_EQ(session.Attr(2, 1), 0x07);
}

}  // namespace
